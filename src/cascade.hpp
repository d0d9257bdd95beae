// The biquad cascade: every section in transposed direct form II, the output of section c the
// input of section c + 1. Each product, sum and difference is one double rounding, in the
// documented order.
#pragma once

#include <cstddef>

#include "fpguard.hpp"

namespace mexsig {
namespace {

inline void cascadeRun(const double* input, std::size_t nSamples, std::size_t nChannels,
                       const double* a0, const double* a1, const double* a2, const double* b1,
                       const double* b2, double* state1, double* state2, double* output)
{
    for (std::size_t n = 0; n < nSamples; ++n) {
        double x = input[n];
        double* out = output + n * nChannels;
        for (std::size_t c = 0; c < nChannels; ++c) {
            const double y = state1[c] + a0[c] * x;
            out[c] = y;
            state1[c] = state2[c] + (a1[c] * x - b1[c] * y);
            state2[c] = a2[c] * x - b2[c] * y;
            x = y;
        }
    }
}

}  // namespace
}  // namespace mexsig
