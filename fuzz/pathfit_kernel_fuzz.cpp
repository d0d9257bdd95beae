// The rolling-row alignment against the full-matrix reference on random sizes and features: the
// cost and both paths must agree bit for bit. Small integers make exact ties between moves.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dtw.hpp"
#include "fuzzvalues.hpp"
#include "pathfit_reference.hpp"

namespace {

double feature(FuzzedDataProvider& fdp, bool ties)
{
    if (ties && fdp.ConsumeBool()) {
        return fdp.ConsumeIntegralInRange<int>(-2, 2);
    }
    return fuzzvalues::value(fdp);
}

void expectSamePath(const std::int16_t* got, const std::int16_t* want, int count,
                    const char* what)
{
    for (int i = 0; i < count; ++i) {
        if (got[i] != want[i]) {
            std::fprintf(stderr, "%s[%d] is %d, the reference %d\n", what, i, got[i], want[i]);
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const int n = fdp.ConsumeIntegralInRange(2, 60);
    const int m = fdp.ConsumeIntegralInRange(2, 60);
    const int k = fdp.ConsumeIntegralInRange(0, 5);
    const bool ties = fdp.ConsumeBool();
    const bool askFirst = fdp.ConsumeBool();
    const bool askSecond = fdp.ConsumeBool();
    std::vector<double> s1(static_cast<std::size_t>(n) * k);
    std::vector<double> s2(static_cast<std::size_t>(m) * k);
    for (double& v : s1) {
        v = feature(fdp, ties);
    }
    for (double& v : s2) {
        v = feature(fdp, ties);
    }

    std::int16_t* want1 = nullptr;
    std::int16_t* want2 = nullptr;
    const double wantCost = reference::pathfit(s1.data(), n, s2.data(), m, k, &want1, &want2);
    std::int16_t* got1 = nullptr;
    std::int16_t* got2 = nullptr;
    const double gotCost = mexsig::timeWarp(s1.data(), n, s2.data(), m, k,
                                            askFirst ? &got1 : nullptr,
                                            askSecond ? &got2 : nullptr);
    if (want1 == nullptr || want2 == nullptr) {
        std::fprintf(stderr, "the reference ran out of memory\n");
        std::abort();
    }
    if (!fuzzvalues::sameBits(gotCost, wantCost)) {
        std::fprintf(stderr, "%d x %d, K = %d: cost %a, the reference %a\n", n, m, k, gotCost,
                     wantCost);
        std::abort();
    }
    if (askFirst) {
        expectSamePath(got1, want1, n, "first path");
    }
    if (askSecond) {
        expectSamePath(got2, want2, m, "second path");
    }
    std::free(got1);
    std::free(got2);
    std::free(want1);
    std::free(want2);
    return 0;
}
