// Golden cases of the gain-control passes, forward (levrin) and reverse (unlevrin): ordinary
// signals, a forward-then-reverse round trip, special values, the limit, a zero target, a state
// of exactly 1 and the lane-edge channel counts.
#pragma once

#include <string>
#include <vector>

#include "gaincontrol.hpp"
#include "golden/golden.hpp"

namespace golden {

struct GainCase {
    std::size_t channels;
    std::size_t stages;
    std::vector<double> input;   // C x N
    std::vector<double> coeffs;  // 2 x S: target, epsilon
    std::vector<double> state;   // C x S
};

inline GainCase gainCase(Rng& rng, std::size_t channels, std::size_t samples, std::size_t stages)
{
    GainCase c{channels, stages, std::vector<double>(channels * samples),
               std::vector<double>(2 * stages), std::vector<double>(channels * stages)};
    for (double& x : c.input) {
        x = rng.uniform(-2.0, 2.0);
    }
    for (std::size_t s = 0; s < stages; ++s) {
        c.coeffs[2 * s] = rng.uniform(0.2, 2.0);
        c.coeffs[2 * s + 1] = rng.uniform(0.01, 0.4);
    }
    for (double& x : c.state) {
        x = rng.uniform(-0.2, 0.8);
    }
    return c;
}

// Runs one pass on the case on every lane type this build and CPU have, leaves output and state
// in it, and returns their hash; lane types that disagree give a hash that matches no golden line.
inline Hash runGain(GainCase& c, bool reverse)
{
    const std::size_t samples = c.channels ? c.input.size() / c.channels : 0;
    Hash first;
    std::vector<double> firstOutput, firstState;
    bool agreed = true;
    bool any = false;
    for (mexsig::GainLanes lanes : mexsig::kAllGainLanes) {
        if (!mexsig::gainLanesAvailable(lanes)) {
            continue;
        }
        std::vector<double> output(c.input.size());
        std::vector<double> state = c.state;
        (reverse ? mexsig::gainReverseRun : mexsig::gainForwardRun)(
            c.input.data(), output.data(), state.data(), c.coeffs.data(), c.channels, samples,
            c.stages, lanes);
        Hash h;
        h.add(output);
        h.add(state);
        if (!any) {
            first = h;
            firstOutput = output;
            firstState = state;
            any = true;
        } else if (h.hex() != first.hex()) {
            agreed = false;
        }
    }
    c.input = firstOutput;
    c.state = firstState;
    if (!agreed) {
        first.add(true);
    }
    return first;
}

inline void gainControlGolden(Recorder& out)
{
    Rng rng(0x6A1);
    for (bool reverse : {false, true}) {
        const std::string pass = reverse ? "unlevrin-" : "levrin-";
        GainCase c = gainCase(rng, 8, 200, 3);
        out.record(pass + "ordinary", runGain(c, reverse));

        for (int s = 0; s < Rng::kSpecialCount; ++s) {
            c = gainCase(rng, 5, 6, 2);
            c.input[7] = Rng::kSpecials[s];
            out.record(pass + "special-input-" + std::to_string(s), runGain(c, reverse));
            c = gainCase(rng, 5, 6, 2);
            c.coeffs[rng.below(4)] = Rng::kSpecials[s];
            out.record(pass + "special-coefficient-" + std::to_string(s), runGain(c, reverse));
        }

        c = gainCase(rng, 6, 40, 2);
        for (double& x : c.input) {
            x *= 50.0;
        }
        out.record(pass + "limit", runGain(c, reverse));

        c = gainCase(rng, 4, 5, 1);
        c.coeffs[0] = 0.0;
        out.record(pass + "zero-target", runGain(c, reverse));

        c = gainCase(rng, 4, 5, 2);
        c.state[1] = 1.0;
        c.state[6] = 0.9;
        c.input[1] = 0.0;
        out.record(pass + "unit-state", runGain(c, reverse));

        c = gainCase(rng, 5, 30, 2);
        for (auto* v : {&c.input, &c.state}) {
            for (double& x : *v) {
                x = rng.awkward();
            }
        }
        out.record(pass + "awkward", runGain(c, reverse));

        for (std::size_t channels : {1, 2, 3, 4, 5, 8, 9, 17}) {
            c = gainCase(rng, channels, 9, 2);
            out.record(pass + "channels-" + std::to_string(channels), runGain(c, reverse));
        }
    }

    GainCase c = gainCase(rng, 7, 120, 3);
    const std::vector<double> start = c.state;
    runGain(c, false);
    c.state = start;
    out.record("round-trip", runGain(c, true));
}

}  // namespace golden
