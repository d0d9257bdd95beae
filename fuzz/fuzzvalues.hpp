// Values for the harnesses, drawn from the fuzzer's bytes: mostly the special values that break
// numerical code, otherwise any bit pattern at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

namespace fuzzvalues {

inline double value(FuzzedDataProvider& fdp)
{
    using L = std::numeric_limits<double>;
    static const double kSpecial[] = {0.0, -0.0, 1.0, -1.0, 0.5, 2.0, L::quiet_NaN(),
                                      L::infinity(), -L::infinity(), L::denorm_min(),
                                      -L::denorm_min() * 4097.0, L::min(), L::max(), -L::max(),
                                      1e154, 1e-154};
    const unsigned pick = fdp.ConsumeIntegralInRange<unsigned>(0, 31);
    if (pick < sizeof kSpecial / sizeof kSpecial[0]) {
        return kSpecial[pick];
    }
    if (pick < 24) {
        return fdp.ConsumeFloatingPointInRange<double>(-4.0, 4.0);
    }
    const std::uint64_t bits = fdp.ConsumeIntegral<std::uint64_t>();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Bytes equal, except that any NaN matches any NaN.
inline bool sameBits(double a, double b)
{
    return (a != a && b != b) || std::memcmp(&a, &b, sizeof a) == 0;
}

inline std::vector<double> draw(FuzzedDataProvider& fdp, std::size_t count)
{
    std::vector<double> v(count);
    for (double& x : v) {
        x = value(fdp);
    }
    return v;
}

// Aborts, so the fuzzer keeps the input, at the first element whose bits differ from the
// reference's; `what` and `variant` say which result of which path it was.
inline void requireSameBits(const std::vector<double>& got, const std::vector<double>& want,
                            const char* what, const char* variant)
{
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (!sameBits(got[i], want[i])) {
            std::fprintf(stderr, "%s, %s[%zu] is %a, the reference %a\n", variant, what, i,
                         got[i], want[i]);
            std::abort();
        }
    }
}

}  // namespace fuzzvalues
