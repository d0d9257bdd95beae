// Shared helpers for the C++ tests: seeded data, special values and byte-exact comparison.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace testdata {

inline std::vector<double> uniform(std::size_t count, double lo, double hi, std::uint32_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> dist(lo, hi);
    std::vector<double> v(count);
    for (double& x : v) {
        x = dist(rng);
    }
    return v;
}

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kSubnormal = std::numeric_limits<double>::denorm_min() * 12345.0;

// A sweep of `count` cases, a hundredth of it when MEXSIG_SMALL_SWEEPS is set: under emulation
// the cross-target runs keep the same cases, only fewer of them.
inline long sweepSize(long count)
{
    const char* small = std::getenv("MEXSIG_SMALL_SWEEPS");
    if (small != nullptr && *small != '\0' && *small != '0') {
        return count / 100 > 0 ? count / 100 : 1;
    }
    return count;
}

// Bytes equal, except that any NaN matches any NaN: its sign and payload are the hardware's.
inline bool sameBits(double a, double b)
{
    if (std::isnan(a) && std::isnan(b)) {
        return true;
    }
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Index of the first element whose bits differ, or -1.
inline long firstMismatch(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size()) {
        return 0;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameBits(a[i], b[i])) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

}  // namespace testdata
