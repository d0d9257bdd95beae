// The gain-control stage routines and passes, host-free: plain arrays and counts in, results
// through the same pointers, nothing printed. The passes pick the widest lanes the CPU has.
#pragma once

#include <cstddef>

#include "cpufeatures.hpp"
#include "gainlanes.hpp"

namespace mexsig {
namespace {

enum class GainLanes { kPortable, kSse2, kAvx2, kAvx512 };

constexpr GainLanes kAllGainLanes[] = {GainLanes::kPortable, GainLanes::kSse2, GainLanes::kAvx2,
                                       GainLanes::kAvx512};

inline const char* gainLanesName(GainLanes lanes)
{
    switch (lanes) {
    case GainLanes::kPortable:
        return "portable";
    case GainLanes::kSse2:
        return "sse2";
    case GainLanes::kAvx2:
        return "avx2";
    case GainLanes::kAvx512:
        return "avx512";
    }
    return "?";
}

inline bool gainLanesAvailable(GainLanes lanes)
{
    switch (lanes) {
    case GainLanes::kPortable:
        return true;
    case GainLanes::kSse2:
#if defined(MEXSIG_GAIN_SSE2)
        return true;
#else
        return false;
#endif
    case GainLanes::kAvx2:
#if defined(MEXSIG_GAIN_AVX2)
        return __builtin_cpu_supports("avx2") != 0;
#else
        return false;
#endif
    case GainLanes::kAvx512:
#if defined(MEXSIG_GAIN_AVX2)
        return cpuHasAvx512Lanes();
#else
        return false;
#endif
    }
    return false;
}

// Whole vectors of channels run on lanes and the rest on scalars; a column of one or two
// vectors keeps its states in registers; one channel puts its stages in the lanes. Measured:
// AVX-512 pays for one channel, at exactly 8 and from 16, AVX2 from 4, SSE2 from 2.
inline GainLanes fastestGainLanes(std::size_t nChannels)
{
    if ((nChannels == 1 || nChannels == 8 || nChannels >= 16) &&
        gainLanesAvailable(GainLanes::kAvx512)) {
        return GainLanes::kAvx512;
    }
    if ((nChannels == 1 || nChannels >= 4) && gainLanesAvailable(GainLanes::kAvx2)) {
        return GainLanes::kAvx2;
    }
    if (nChannels >= 2 && gainLanesAvailable(GainLanes::kSse2)) {
        return GainLanes::kSse2;
    }
    return GainLanes::kPortable;
}

// One forward stage on one sample of all channels; out may be in.
inline void gainStage(const double* in, double* out, double* st, double epsilon, double target,
                      std::size_t nChannels)
{
    portable::stageOverLanes<portable::Lanes, false>(in, out, st, gainWeights(epsilon, target),
                                                     nChannels);
}

// One inverse stage: divides by the gain and drives the state with the signed input.
inline void inverseGainStage(const double* in, double* out, double* st, double epsilon,
                             double target, std::size_t nChannels)
{
    portable::stageOverLanes<portable::Lanes, true>(in, out, st, gainWeights(epsilon, target),
                                                    nChannels);
}

// Every sample through all stages, on the given lanes (fastestGainLanes picks available ones).
// Needs C, S >= 1.
template <bool kInverse>
inline void gainRun(const double* input, double* output, double* state, const double* coeffs,
                    std::size_t nChannels, std::size_t nSamples, std::size_t nStages,
                    GainLanes lanes)
{
    switch (lanes) {
#if defined(MEXSIG_GAIN_AVX2)
    case GainLanes::kAvx512:
        avx512::gainPass<avx512::Lanes, kInverse>(input, output, state, coeffs, nChannels,
                                                  nSamples, nStages);
        return;
    case GainLanes::kAvx2:
        avx2::gainPass<avx2::Lanes, kInverse>(input, output, state, coeffs, nChannels, nSamples,
                                              nStages);
        return;
#endif
#if defined(MEXSIG_GAIN_SSE2)
    case GainLanes::kSse2:
        sse2::gainPass<sse2::Lanes, kInverse>(input, output, state, coeffs, nChannels, nSamples,
                                              nStages);
        return;
#endif
    default:
        portable::gainPass<portable::Lanes, kInverse>(input, output, state, coeffs, nChannels,
                                                      nSamples, nStages);
    }
}

// Stages 0 .. S - 1; stage 0 writes the output column, the others rewrite it in place.
inline void gainForwardRun(const double* input, double* output, double* state,
                           const double* coeffs, std::size_t nChannels, std::size_t nSamples,
                           std::size_t nStages, GainLanes lanes)
{
    gainRun<false>(input, output, state, coeffs, nChannels, nSamples, nStages, lanes);
}

// Stages S - 1 .. 0; stage S - 1 writes the output column.
inline void gainReverseRun(const double* input, double* output, double* state,
                           const double* coeffs, std::size_t nChannels, std::size_t nSamples,
                           std::size_t nStages, GainLanes lanes)
{
    gainRun<true>(input, output, state, coeffs, nChannels, nSamples, nStages, lanes);
}

}  // namespace
}  // namespace mexsig
