// The tiled alignment against the full-matrix reference on random sizes and features, on a lane
// type, thread count and tile shape drawn from the input: the cost and both paths must agree bit
// for bit. Small integers make exact ties between moves; the edge mode puts differences on single
// midpoints and squares on single rounding boundaries, nudged far below a single's unit.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dtw.hpp"
#include "fuzzvalues.hpp"
#include "pathfit_reference.hpp"

namespace {

// Draws one mode per input, fills both feature sets through feature(), then runs the reference and
// the tiled kernel on them and compares the cost first, the paths after. The mode decides whether
// some values come from a small integer range or from edge(); the rest come from
// fuzzvalues::value. Either path may be left unrequested, and then it is not compared.
enum class Mode { Plain, Ties, Edges };

double edge(FuzzedDataProvider& fdp)
{
    switch (fdp.ConsumeIntegralInRange(0, 3)) {
    case 0: {
        // f is a normal single: a significand in [1, 2) times a power of two. For f = 1 the next
        // single is 1 + 2^-23 and the midpoint 1 + 2^-24, which a double holds exactly.
        const float f = std::ldexp(1.0f + float(fdp.ConsumeIntegralInRange(0, 0x7FFFFF)) * 0x1p-23f,
                                   fdp.ConsumeIntegralInRange(-30, 30));
        return (double(f) + double(std::nextafter(f, INFINITY))) / 2;
    }
    case 1:
        // With j drawn from 1 to 7, the square of 1 + j * 2^-12 is 1 + j * 2^-11 + j^2 * 2^-24.
        // For odd j the last term puts it halfway between two singles.
        return 1.0 + std::ldexp(double(fdp.ConsumeIntegralInRange(1, 7)), -12);
    case 2:
        // Sizes run from 2^-24 down to 2^-90, with either sign.
        return std::ldexp(fdp.ConsumeBool() ? 1.0 : -1.0, -fdp.ConsumeIntegralInRange(24, 90));
    default:
        return 0.0;
    }
}

double feature(FuzzedDataProvider& fdp, Mode mode)
{
    // When the bool is false the value comes from fuzzvalues::value, so this mode still mixes in
    // special values.
    if (mode == Mode::Ties && fdp.ConsumeBool()) {
        return fdp.ConsumeIntegralInRange<int>(-2, 2);
    }
    if (mode == Mode::Edges && fdp.ConsumeIntegralInRange(0, 3) != 0) {
        return edge(fdp);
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
    const Mode mode = static_cast<Mode>(fdp.ConsumeIntegralInRange(0, 2));
    mexsig::DtwOptions options;
    const mexsig::DtwLanes lanes[] = {mexsig::DtwLanes::Best, mexsig::DtwLanes::Exact,
                                      mexsig::DtwLanes::Portable, mexsig::DtwLanes::Avx2,
                                      mexsig::DtwLanes::Avx512};
    options.lanes = lanes[fdp.ConsumeIntegralInRange(0, 4)];
    options.threads = fdp.ConsumeIntegralInRange(1, 4);
    options.exactThreads = true;
    // Tiles of at most 9 rows and 40 columns are small next to up to 60 frames a side, so larger
    // inputs span several tiles.
    options.tileRows = fdp.ConsumeIntegralInRange(1, 9);
    options.tileColumns = fdp.ConsumeIntegralInRange(1, 40);
    const bool askFirst = fdp.ConsumeBool();
    const bool askSecond = fdp.ConsumeBool();
    std::vector<double> s1(static_cast<std::size_t>(n) * k);
    std::vector<double> s2(static_cast<std::size_t>(m) * k);
    for (double& v : s1) {
        v = feature(fdp, mode);
    }
    for (double& v : s2) {
        v = feature(fdp, mode);
    }

    std::int16_t* want1 = nullptr;
    std::int16_t* want2 = nullptr;
    const double wantCost = reference::pathfit(s1.data(), n, s2.data(), m, k, &want1, &want2);
    std::int16_t* got1 = nullptr;
    std::int16_t* got2 = nullptr;
    const double gotCost = mexsig::timeWarpWith(s1.data(), n, s2.data(), m, k,
                                                askFirst ? &got1 : nullptr,
                                                askSecond ? &got2 : nullptr, options);
    // Checked before any comparison, because expectSamePath reads these arrays without a null
    // test.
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
    // A path that was not asked for is still null here, and free accepts null.
    std::free(got1);
    std::free(got2);
    std::free(want1);
    std::free(want2);
    return 0;
}
