// Golden cases of the biquad cascade: stable filters on ordinary signals, special values fed in,
// awkward coefficients (ties, subnormal and overflowing products) and the lane-edge sizes.
#pragma once

#include <string>
#include <vector>

#include "cascade.hpp"
#include "golden/golden.hpp"

namespace golden {

// Builds reproducible filter cases and hashes what the cascade kernel computes for each.
// biqchainGolden draws the cases from one seeded generator, runCascade runs each on the available
// paths, and the Recorder keeps the hash under the case's name. Because the cases share that
// generator, adding, removing or reordering a draw changes the inputs of later cases, and with
// them their hashes.
struct CascadeCase {
    std::size_t channels;
    std::vector<double> coeffs;  // C x 5, column by column
    std::vector<double> state;   // C x 2
    std::vector<double> input;
};

// Every path this build and CPU have must give the same bits; a disagreement is recorded as a
// hash that matches no golden line.
inline Hash runCascade(const CascadeCase& c)
{
    Hash first;
    bool agreed = true;
    bool any = false;
    for (mexsig::CascadePath path : mexsig::kAllCascadePaths) {
        if (!mexsig::cascadePathAvailable(path)) {
            continue;
        }
        // The run updates the state in place, so each path needs a fresh copy to start from the
        // same values.
        std::vector<double> state = c.state;
        std::vector<double> output(c.channels * c.input.size());
        const double* k = c.coeffs.data();
        const std::size_t n = c.channels;
        // Columns are n apart: with 3 channels the five coefficient columns start at 0, 3, 6, 9
        // and 12, and the second state column at 3.
        mexsig::cascadeRunOn(path, c.input.data(), c.input.size(), n, k, k + n, k + 2 * n,
                             k + 3 * n, k + 4 * n, state.data(), state.data() + n,
                             output.data());
        Hash h;
        h.add(output);
        h.add(state);
        if (!any) {
            first = h;
            any = true;
        } else if (h.hex() != first.hex()) {
            agreed = false;
        }
    }
    if (!agreed) {
        first.add(true);
    }
    return first;
}

// Stable sections: |B2| < 1 and |B1| < 1 + B2.
inline CascadeCase stableCase(Rng& rng, std::size_t channels, std::size_t samples)
{
    CascadeCase c{channels, std::vector<double>(channels * 5), std::vector<double>(channels * 2),
                  std::vector<double>(samples)};
    for (std::size_t i = 0; i < channels; ++i) {
        for (int k = 0; k < 3; ++k) {
            c.coeffs[k * channels + i] = rng.uniform(-1.0, 1.0);
        }
        // Drawn before B1 because it sets B1's range: a b2 of -0.5 keeps |B1| within 0.5 * 0.95 =
        // 0.475.
        const double b2 = rng.uniform(-0.95, 0.95);
        c.coeffs[3 * channels + i] = (1.0 + b2) * rng.uniform(-0.95, 0.95);
        c.coeffs[4 * channels + i] = b2;
    }
    for (double& s : c.state) {
        s = rng.uniform(-0.5, 0.5);
    }
    for (double& x : c.input) {
        x = rng.uniform(-1.0, 1.0);
    }
    return c;
}

inline CascadeCase filledCase(Rng& rng, std::size_t channels, std::size_t samples,
                              double (*value)(Rng&))
{
    CascadeCase c{channels, std::vector<double>(channels * 5), std::vector<double>(channels * 2),
                  std::vector<double>(samples)};
    for (auto* v : {&c.coeffs, &c.state, &c.input}) {
        for (double& x : *v) {
            x = value(rng);
        }
    }
    return c;
}

inline void biqchainGolden(Recorder& out)
{
    Rng rng(0xB1C4A1);
    out.record("ordinary", runCascade(stableCase(rng, 6, 400)));
    for (int s = 0; s < Rng::kSpecialCount; ++s) {
        CascadeCase c = stableCase(rng, 3, 12);
        c.input[3] = Rng::kSpecials[s];
        out.record("special-input-" + std::to_string(s), runCascade(c));
        // A fresh case, so the special coefficient is not mixed with the special input above.
        c = stableCase(rng, 3, 12);
        c.coeffs[rng.below(15)] = Rng::kSpecials[s];
        out.record("special-coefficient-" + std::to_string(s), runCascade(c));
    }
    for (int seed = 0; seed < 8; ++seed) {
        out.record("awkward-" + std::to_string(seed),
                   runCascade(filledCase(rng, 5, 40, [](Rng& r) { return r.awkward(); })));
    }
    out.record("ties", runCascade(filledCase(rng, 4, 60, [](Rng& r) {
                   return r.sparse(r.below(5) - 2);
               })));
    // Exponents run from -540 to -521, so a product of two values lies below 2^-1040, under the
    // smallest normal double, 2^-1022.
    out.record("subnormal", runCascade(filledCase(rng, 3, 60, [](Rng& r) {
                   return r.sparse(r.below(20) - 540);
               })));
    // Exponents run from 500 to 519, so products start near 2^1000 and only some pass the double
    // limit just under 2^1024.
    out.record("overflow", runCascade(filledCase(rng, 3, 30, [](Rng& r) {
                   return r.sparse(r.below(20) + 500);
               })));
    // With 0 channels output and state are both empty, so the three sample counts give the same
    // hash.
    for (std::size_t channels : {0, 1, 2, 3, 4, 5, 7, 8, 9, 17}) {
        for (std::size_t samples : {0, 1, 33}) {
            out.record("size-" + std::to_string(channels) + "x" + std::to_string(samples),
                       runCascade(stableCase(rng, channels, samples)));
        }
    }
}

}  // namespace golden
