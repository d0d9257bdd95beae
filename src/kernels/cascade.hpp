// The biquad cascade: every section in transposed direct form II, the output of section c the
// input of section c + 1. Each product, sum and difference is one double rounding, in the
// documented order, on every path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cpufeatures.hpp"
#include "fpguard.hpp"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace mexsig {
namespace {

// The plain schedule: samples outer, sections inner. Also the path for compilers without
// vector extensions.
inline void cascadeRunScalar(const double* input, std::size_t nSamples, std::size_t nChannels,
                             const double* a0, const double* a1, const double* a2,
                             const double* b1, const double* b2, double* state1, double* state2,
                             double* output)
{
    // One section needs no inner loop, and its output index is simply n.
    if (nChannels == 1) {
        // The state lives in registers: stores through the pointers would sit on the
        // sample-to-sample dependency chain.
        double s1 = state1[0];
        double s2 = state2[0];
        const double k0 = a0[0], k1 = a1[0], k2 = a2[0], m1 = b1[0], m2 = b2[0];
        for (std::size_t n = 0; n < nSamples; ++n) {
            const double x = input[n];
            const double y = s1 + k0 * x;
            output[n] = y;
            // y must be taken from the old s1, and s1 from the old s2, so these statements cannot
            // be swapped. With k0 = 0.5, k1 = 0.25, m1 = -0.5, the rest 0 and a zero state, x = 1
            // gives y = 0.5 and s1 = 0 + (0.25 + 0.25) = 0.5. The parentheses fix the rounding
            // order: regrouping the sum could change the last bits.
            s1 = s2 + (k1 * x - m1 * y);
            s2 = k2 * x - m2 * y;
        }
        // Without this write-back the next block would start from the old state.
        state1[0] = s1;
        state2[0] = s2;
        return;
    }
    for (std::size_t n = 0; n < nSamples; ++n) {
        double x = input[n];
        double* out = output + n * nChannels;
        for (std::size_t c = 0; c < nChannels; ++c) {
            const double y = state1[c] + a0[c] * x;
            out[c] = y;
            state1[c] = state2[c] + (a1[c] * x - b1[c] * y);
            state2[c] = a2[c] * x - b2[c] * y;
            // The output feeds the next section within the same sample: with a0 = {2, 3} and zero
            // states, an input of 1 stores 2, then 6.
            x = y;
        }
    }
}

}  // namespace
}  // namespace mexsig

#if defined(__GNUC__)
// Records that the vector code is compiled in; the availability test and the dispatcher further
// down both depend on it.
#define MEXSIG_CASCADE_LANES 1
// The vector helpers are internal and inlined: no call crosses the ABI they warn about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
namespace mexsig {
namespace {
// The same .inc file is included once per vector width, and these macros are its parameters. The
// namespace keeps the copies apart, and the number of zeros has to equal the width. They are
// undefined after each inclusion so the next one can set its own.
#define MEXSIG_LANES_NS portable
#define MEXSIG_LANES_WIDTH 2
#define MEXSIG_LANES_ZEROS 0, 0
#define MEXSIG_LANES_MAX_VECTORS 4
#include "cascade_lanes.inc"
#undef MEXSIG_LANES_MAX_VECTORS
#undef MEXSIG_LANES_ZEROS
#undef MEXSIG_LANES_WIDTH
#undef MEXSIG_LANES_NS

#if defined(__x86_64__) || defined(__i386__)
#define MEXSIG_CASCADE_AVX2 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#define MEXSIG_LANES_NS avx2
#define MEXSIG_LANES_WIDTH 4
#define MEXSIG_LANES_ZEROS 0, 0, 0, 0
#define MEXSIG_LANES_MAX_VECTORS 3
#include "cascade_lanes.inc"
#undef MEXSIG_LANES_MAX_VECTORS
#undef MEXSIG_LANES_ZEROS
#undef MEXSIG_LANES_WIDTH
#undef MEXSIG_LANES_NS
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512vl,avx512dq"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl,avx512dq")
#endif
// Eight doubles fill one 512-bit register. The octet schedule is included before the target region
// closes, so it is compiled for the same instructions.
#define MEXSIG_LANES_NS avx512
#define MEXSIG_LANES_WIDTH 8
#define MEXSIG_LANES_ZEROS 0, 0, 0, 0, 0, 0, 0, 0
#define MEXSIG_LANES_MAX_VECTORS 4
#include "cascade_lanes.inc"
#undef MEXSIG_LANES_MAX_VECTORS
#undef MEXSIG_LANES_ZEROS
#undef MEXSIG_LANES_WIDTH
#undef MEXSIG_LANES_NS
#include "cascade_octet.inc"
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
}  // namespace
}  // namespace mexsig
#pragma GCC diagnostic pop
#endif

namespace mexsig {
namespace {

enum class CascadePath { Scalar, Portable, Avx2, Avx512 };

// Lists paths whether or not this build or CPU has them, so a loop over it must filter with
// cascadePathAvailable. A new enumerator has to be added by hand.
constexpr CascadePath kAllCascadePaths[] = {CascadePath::Scalar, CascadePath::Portable,
                                            CascadePath::Avx2, CascadePath::Avx512};

inline const char* cascadePathName(CascadePath path)
{
    switch (path) {
    case CascadePath::Scalar:
        return "scalar";
    case CascadePath::Portable:
        return "portable";
    case CascadePath::Avx2:
        return "avx2";
    case CascadePath::Avx512:
        return "avx512";
    }
    return "?";
}

// A path needs both to be compiled in, decided by the macros, and to be supported by the running
// CPU, asked at run time for the two x86 paths.
inline bool cascadePathAvailable(CascadePath path)
{
    switch (path) {
    case CascadePath::Scalar:
        return true;
    case CascadePath::Portable:
#if defined(MEXSIG_CASCADE_LANES)
        return true;
#else
        return false;
#endif
    case CascadePath::Avx2:
#if defined(MEXSIG_CASCADE_AVX2)
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    case CascadePath::Avx512:
#if defined(MEXSIG_CASCADE_AVX2)
        // The code behind this path is compiled for the F, VL and DQ subsets, so a test for
        // AVX-512F alone would not be enough.
        return cpuHasAvx512Lanes();
#else
        return false;
#endif
    }
    return false;
}

// The caller must have checked the path: nothing here asks the CPU, and an unsupported one would
// execute illegal instructions.
inline void cascadeRunOn(CascadePath path, const double* input, std::size_t nSamples,
                         std::size_t nChannels, const double* a0, const double* a1,
                         const double* a2, const double* b1, const double* b2, double* state1,
                         double* state2, double* output)
{
    switch (path) {
#if defined(MEXSIG_CASCADE_AVX2)
    case CascadePath::Avx512:
        // Eight sections have a schedule of their own (cascade_octet.inc).
        if (nChannels == avx512::kOctet) {
            avx512::cascadeRunOctet(input, nSamples, a0, a1, a2, b1, b2, state1, state2, output);
            return;
        }
        avx512::cascadeRunLanes(input, nSamples, nChannels, a0, a1, a2, b1, b2, state1, state2,
                                output);
        return;
    case CascadePath::Avx2:
        avx2::cascadeRunLanes(input, nSamples, nChannels, a0, a1, a2, b1, b2, state1, state2,
                              output);
        return;
#endif
#if defined(MEXSIG_CASCADE_LANES)
    case CascadePath::Portable:
        portable::cascadeRunLanes(input, nSamples, nChannels, a0, a1, a2, b1, b2, state1, state2,
                                  output);
        return;
#endif
    // Catches Scalar and also any path left out of the build, which then runs the scalar loop.
    default:
        cascadeRunScalar(input, nSamples, nChannels, a0, a1, a2, b1, b2, state1, state2, output);
        return;
    }
}

// One section has nothing to spread over lanes; from two on, the skewed lanes pay.
inline void cascadeRun(const double* input, std::size_t nSamples, std::size_t nChannels,
                       const double* a0, const double* a1, const double* a2, const double* b1,
                       const double* b2, double* state1, double* state2, double* output)
{
    CascadePath path = CascadePath::Scalar;
    if (nChannels >= 2) {
        // The widest available path wins. Portable is chosen without a check because the
        // dispatcher falls back to scalar where it is not compiled. Eight sections thus take the
        // octet schedule with AVX-512, but the ordinary four-wide lanes on a CPU with only AVX2.
        path = cascadePathAvailable(CascadePath::Avx512) ? CascadePath::Avx512
               : cascadePathAvailable(CascadePath::Avx2) ? CascadePath::Avx2
                                                         : CascadePath::Portable;
    }
    cascadeRunOn(path, input, nSamples, nChannels, a0, a1, a2, b1, b2, state1, state2, output);
}

}  // namespace
}  // namespace mexsig
