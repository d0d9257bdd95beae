/*
 * Checks the gain-control kernel, forward and inverse, on each lane type the CPU has, mostly by
 * comparing its output and final state with a reference. In the forward pass a stage scales a
 * channel by one minus its state and takes the magnitude; the new state blends the old states of
 * the channel and its neighbours with the output level, capped at 0.9. The inverse divides by the
 * same gain. Random and special-value tests rely on the reference, while others work out expected
 * values by hand and hold the reference to them too. States are updated in place, so the runners
 * work on copies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "gaincontrol.hpp"
#include "levrin_reference.hpp"
#include "testdata.hpp"

namespace {

using mexsig::GainLanes;
using testdata::kInf;
using testdata::kNaN;

// The stage count follows from the coefficients, so coeffs and state must be sized together. The
// state of channel c in stage k is element c + C * k.
struct Stages {
    std::size_t channels;
    std::vector<double> coeffs;  // 2 x S: target, epsilon per column
    std::vector<double> state;   // C x S
    std::size_t count() const { return coeffs.size() / 2; }
};

// Uses the seeds seed, seed + 1 and seed + 2. Callers with a running seed draw the input from seed
// + 3 and then advance by 4, so no two draws share a seed.
Stages randomStages(std::size_t channels, std::size_t stages, std::uint32_t seed)
{
    Stages g{channels, std::vector<double>(2 * stages), {}};
    // Targets stay at or above 0.25 and epsilons at or below 0.6, so the level weight epsilon /
    // target is finite and reaches at most 2.4.
    const auto targets = testdata::uniform(stages, 0.25, 2.0, seed);
    const auto epsilons = testdata::uniform(stages, 0.01, 0.6, seed + 1);
    for (std::size_t k = 0; k < stages; ++k) {
        g.coeffs[2 * k] = targets[k];
        g.coeffs[2 * k + 1] = epsilons[k];
    }
    // Negative states give gains above 1; the upper end reaches the limit.
    g.state = testdata::uniform(channels * stages, -0.5, 0.9, seed + 2);
    return g;
}

struct Gained {
    std::vector<double> output;
    std::vector<double> state;
};

// Selects the function pair: kForward runs gainForwardRun against levrinRun, kReverse runs
// gainReverseRun against unlevrinRun.
enum class Pass { kForward, kReverse };

// The lane types to test: every one this CPU has; the others are named once on stdout.
std::vector<GainLanes> lanesHere()
{
    // Static because the tests call this inside their loops; it limits the skip messages to the
    // first call.
    static bool told = false;
    std::vector<GainLanes> all;
    for (GainLanes l : mexsig::kAllGainLanes) {
        if (mexsig::gainLanesAvailable(l)) {
            all.push_back(l);
        } else if (!told) {
            std::printf("skipped: %s lanes (not on this CPU or not in this build)\n",
                        mexsig::gainLanesName(l));
        }
    }
    // Set after the loop, so the first call names all the missing lane types and not just the
    // first one.
    told = true;
    return all;
}

const char* laneName(GainLanes l)
{
    return mexsig::gainLanesName(l);
}

Gained runKernel(Pass pass, GainLanes lanes, const Stages& g, const std::vector<double>& x)
{
    // Outputs are magnitudes, so an element left at -7.0 was not written. The state is copied
    // because the pass overwrites it.
    Gained r{std::vector<double>(x.size(), -7.0), g.state};
    // The input holds whole samples of g.channels values, so its size must be a multiple of that
    // count, and the count must not be zero.
    const std::size_t n = x.size() / g.channels;
    (pass == Pass::kForward ? mexsig::gainForwardRun : mexsig::gainReverseRun)(
        x.data(), r.output.data(), r.state.data(), g.coeffs.data(), g.channels, n, g.count(),
        lanes);
    return r;
}

Gained runReference(Pass pass, const Stages& g, const std::vector<double>& x)
{
    Gained r{std::vector<double>(x.size(), -7.0), g.state};
    const int c = static_cast<int>(g.channels);
    const int n = static_cast<int>(x.size() / g.channels);
    (pass == Pass::kForward ? reference::levrinRun : reference::unlevrinRun)(
        x.data(), r.output.data(), r.state.data(), g.coeffs.data(), c, n,
        static_cast<int>(g.count()));
    return r;
}

void expectSame(const Gained& got, const Gained& want)
{
    EXPECT_EQ(testdata::firstMismatch(got.output, want.output), -1);
    EXPECT_EQ(testdata::firstMismatch(got.state, want.state), -1);
}

TEST(GainControlKernel, EveryLaneTypeMatchesTheReferenceOverSizes)
{
    std::uint32_t seed = 1;
    // 20 samples of 100 channels fill one cache block; 17 stages span five chunks of four. One or
    // two whole vectors of channels (2, 4, 8, 16) keep their states in registers.
    for (std::size_t channels : {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 100}) {
        for (std::size_t samples : {1, 3, 50}) {
            for (std::size_t stages : {1, 2, 4, 17}) {
                const Stages g = randomStages(channels, stages, seed);
                const auto x = testdata::uniform(channels * samples, -3.0, 3.0, seed + 3);
                seed += 4;
                for (Pass pass : {Pass::kForward, Pass::kReverse}) {
                    // The reference does not depend on the lane type, so one run serves all of
                    // them.
                    const Gained want = runReference(pass, g, x);
                    for (GainLanes lanes : lanesHere()) {
                        SCOPED_TRACE(testing::Message()
                                     << laneName(lanes) << " C=" << channels << " N=" << samples
                                     << " S=" << stages << " reverse=" << (pass == Pass::kReverse));
                        expectSame(runKernel(pass, lanes, g, x), want);
                    }
                }
            }
        }
    }
}

TEST(GainControlKernel, SpecialValuesMatchTheReference)
{
    const double specials[] = {kNaN, kInf, -kInf, 0.0, -0.0, 1.0, 0.9, testdata::kSubnormal,
                               1e300, -1e-300};
    // Where the special value goes: an input sample, a state, a target, an epsilon, or a
    // target of 0 together with it as epsilon.
    enum Where { kInput, kState, kTarget, kEpsilon, kZeroTarget };
    std::uint32_t seed = 100;
    for (double special : specials) {
        for (Where where : {kInput, kState, kTarget, kEpsilon, kZeroTarget}) {
            // Nine channels leave one over after eight, so both whole vectors and a remainder see
            // special values nearby.
            Stages g = randomStages(9, 2, seed);
            auto x = testdata::uniform(9 * 6, -2.0, 2.0, seed + 3);
            seed += 4;
            if (where == kInput) {
                // Sample 1, channel 4: the special value arrives after one ordinary sample has
                // already updated the states.
                x[9 + 4] = special;
            } else if (where == kState) {
                // Channel 8 of the second stage is an edge channel, which stands in for its own
                // missing neighbour; element 3 is an inner channel of the first stage.
                g.state[9 + 8] = special;
                g.state[3] = special;
            } else if (where == kTarget) {
                // Coefficients alternate target and epsilon, so element 2 is the second stage's
                // target and element 1 the first stage's epsilon.
                g.coeffs[2] = special;
            } else if (where == kEpsilon) {
                g.coeffs[1] = special;
            } else {
                // Dividing by this target makes the level weight infinite for a nonzero finite
                // epsilon such as 0.9, and NaN for an epsilon of 0.
                g.coeffs[0] = 0.0;
                g.coeffs[1] = special;
            }
            for (Pass pass : {Pass::kForward, Pass::kReverse}) {
                const Gained want = runReference(pass, g, x);
                for (GainLanes lanes : lanesHere()) {
                    SCOPED_TRACE(testing::Message() << laneName(lanes) << " special=" << special
                                                    << " where=" << where
                                                    << " reverse=" << (pass == Pass::kReverse));
                    expectSame(runKernel(pass, lanes, g, x), want);
                }
            }
        }
    }
}

// One channel runs its stages in lanes, skewed in time, and drops the absolute value of the
// forward product once no state can exceed 1: states from the caller above 1, at 1 and special,
// and inputs that are negative, -0 or NaN, must still give the reference's bits.
TEST(GainControlKernel, OneChannelWithAnyStateFromTheCallerMatchesTheReference)
{
    const double states[] = {1.5, 1.0, kInf, -kInf, kNaN, -0.0, 0.9, 1e300, -3.0};
    std::uint32_t seed = 300;
    for (double special : states) {
        for (std::size_t stages : {3, 9}) {
            Stages g = randomStages(1, stages, seed);
            auto x = testdata::uniform(40, -2.0, 2.0, seed + 3);
            seed += 4;
            // With one channel the state index is the stage index: three stages get the value in
            // stages 1 and 2, nine stages in stages 1 and 8.
            g.state[1] = special;
            g.state[stages - 1] = special;
            x[5] = -0.0;
            // NaN enters at sample 20, so the samples before it still test the special states
            // without it.
            x[20] = kNaN;
            for (Pass pass : {Pass::kForward, Pass::kReverse}) {
                const Gained want = runReference(pass, g, x);
                for (GainLanes lanes : lanesHere()) {
                    SCOPED_TRACE(testing::Message() << laneName(lanes) << " state=" << special
                                                    << " S=" << stages
                                                    << " reverse=" << (pass == Pass::kReverse));
                    expectSame(runKernel(pass, lanes, g, x), want);
                }
            }
        }
    }
}

// Comparing bits tells -0 from 0 and lets a NaN equal itself, which == on doubles does not.
std::uint64_t bitsOf(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The documented values, worked out here rather than taken from the reference, checked on the
// reference and on every lane type.
void forEachForward(const Stages& g, const std::vector<double>& x,
                    const std::function<void(const Gained&)>& check)
{
    {
        SCOPED_TRACE("reference");
        check(runReference(Pass::kForward, g, x));
    }
    for (GainLanes lanes : lanesHere()) {
        SCOPED_TRACE(laneName(lanes));
        check(runKernel(Pass::kForward, lanes, g, x));
    }
}

TEST(GainControlKernel, FromRestTheOutputIsTheMagnitudeAndTheStateItsLevel)
{
    const std::vector<double> x = {0.5, -1.5, 2.0, -0.25, 0.0, 3.0, -8.0};
    // One sample of seven channels through two stages. With zero states the gain is 1, so the
    // second stage receives the magnitudes and passes them on unchanged.
    Stages g{7, {0.8, 0.1, 2.5, 0.3}, std::vector<double>(14, 0.0)};
    forEachForward(g, x, [&](const Gained& r) {
        for (std::size_t c = 0; c < 7; ++c) {
            EXPECT_EQ(bitsOf(r.output[c]), bitsOf(std::fabs(x[c])));
            // The neighbour sums are zero, which leaves the level term: an input of 0.5 gives 0.5
            // * 0.125 = 0.0625, while -8 gives about 1 and is held at 0.9.
            EXPECT_EQ(r.state[c], std::min(std::fabs(x[c]) * (0.1 / 0.8), 0.9));
            EXPECT_EQ(r.state[7 + c], std::min(std::fabs(x[c]) * (0.3 / 2.5), 0.9));
        }
    });
}

TEST(GainControlKernel, NeighboursAreTheValuesFromBeforeTheUpdate)
{
    // The three states share 1 - epsilon equally; here w is 0.25.
    const double w = (1.0 - 0.25) / 3.0;
    // A zero input leaves only the neighbour sums; the edges take their own state.
    Stages three{3, {1.0, 0.25}, {0.1, 0.2, 0.4}};
    forEachForward(three, {0.0, 0.0, 0.0}, [&](const Gained& r) {
        EXPECT_EQ(r.state[0], w * ((0.1 + 0.1) + 0.2));
        EXPECT_EQ(r.state[1], w * ((0.1 + 0.2) + 0.4));
        // Channel 2 expects 0.25 * (0.2 + 0.4 + 0.4) = 0.25. Channel 1's new state is 0.175, and
        // reading that instead of the old 0.2 would give 0.24375. The brackets matter as well:
        // floating-point addition is not associative, so exact equality holds only for this order
        // of summing.
        EXPECT_EQ(r.state[2], w * ((0.2 + 0.4) + 0.4));
    });
    // A lone channel is its own neighbour on both sides, so its state counts three times: 0.25 *
    // 0.9 = 0.225.
    Stages one{1, {1.0, 0.25}, {0.3}};
    forEachForward(one, {0.0},
                   [&](const Gained& r) { EXPECT_EQ(r.state[0], w * ((0.3 + 0.3) + 0.3)); });
}

TEST(GainControlKernel, StatesAboveTheLimitBecomeExactlyPointNine)
{
    EXPECT_EQ(bitsOf(mexsig::kStateLimit), 0x3FECCCCCCCCCCCCDu);
    // epsilon 1 and target 1 make the new state the output itself.
    const double above = std::nextafter(0.9, 1.0), below = std::nextafter(0.9, 0.0);
    Stages g{5, {1.0, 1.0}, std::vector<double>(5, 0.0)};
    forEachForward(g, {above, 0.9, below, -50.0, -0.5}, [&](const Gained& r) {
        EXPECT_EQ(bitsOf(r.state[0]), 0x3FECCCCCCCCCCCCDu);
        EXPECT_EQ(bitsOf(r.state[1]), 0x3FECCCCCCCCCCCCDu);
        EXPECT_EQ(r.state[2], below);
        EXPECT_EQ(bitsOf(r.state[3]), 0x3FECCCCCCCCCCCCDu);
        EXPECT_EQ(r.state[4], 0.5);
    });
    // No lower limit: a negative state stays and gives a gain above 1.
    Stages negative{1, {1.0, 1.0}, {-2.0}};
    // The state of -2 gives a gain of 3, so the first output is 3 and the new state is cut to 0.9.
    // The second output is then 1.0 - 0.9, written that way because in doubles it is not the same
    // value as 0.1.
    forEachForward(negative, {1.0, 1.0}, [&](const Gained& r) {
        EXPECT_EQ(r.output[0], 3.0);
        EXPECT_EQ(r.output[1], 1.0 - 0.9);
        EXPECT_EQ(r.state[0], 1.0 - 0.9);
    });
}

TEST(GainControlKernel, ZeroTargetStoresTheLimitOrNaNAndNaNSpreads)
{
    // Level weight +Inf: an output of 1 gives +Inf, stored as 0.9; an output of 0 gives NaN.
    Stages g{5, {0.0, 0.5}, std::vector<double>(5, 0.0)};
    // Two samples of five channels, with the only zero in channel 2 of the first.
    forEachForward(g, {1.0, 1.0, 0.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}, [&](const Gained& r) {
        // After the first sample only channel 2 is NaN; the second sample's neighbour sums
        // carry it to channels 1 and 3, and its own output is NaN.
        EXPECT_TRUE(std::isnan(r.output[5 + 2]));
        // Channel 1's output in the second sample still uses its state from the first, 0.9; the
        // NaN reaches its state only after that output is formed.
        EXPECT_FALSE(std::isnan(r.output[5 + 1]));
        // The edge channels are two away from channel 2, so the NaN would need a third sample to
        // reach them.
        EXPECT_EQ(bitsOf(r.state[0]), 0x3FECCCCCCCCCCCCDu);
        EXPECT_EQ(bitsOf(r.state[4]), 0x3FECCCCCCCCCCCCDu);
        // The limit must let NaN through: a minimum that returned 0.9 for a NaN operand would hide
        // it.
        EXPECT_TRUE(std::isnan(r.state[1]));
        EXPECT_TRUE(std::isnan(r.state[2]));
        EXPECT_TRUE(std::isnan(r.state[3]));
    });
}

TEST(GainControlKernel, InverseDividesAndIsDrivenByTheSignedInput)
{
    // A state of exactly 1 makes the gain 0: +Inf for a nonzero input, NaN for a zero one.
    Stages g{4, {2.0, 0.5}, {1.0, 1.0, 0.0, 0.0}};
    const std::vector<double> x = {-3.0, 0.0, -1.0, 2.0};
    // Here w is 1/6 and the level weight is 0.25.
    const double w = (1.0 - 0.5) / 3.0, level = 0.5 / 2.0;
    // The reference goes first in the list, so the hand-worked values below test it as well as the
    // lanes.
    std::vector<Gained> runs = {runReference(Pass::kReverse, g, x)};
    for (GainLanes lanes : lanesHere()) {
        runs.push_back(runKernel(Pass::kReverse, lanes, g, x));
    }
    for (const Gained& r : runs) {
        EXPECT_EQ(r.output[0], kInf);
        EXPECT_TRUE(std::isnan(r.output[1]));
        EXPECT_EQ(r.output[2], 1.0);
        EXPECT_EQ(r.output[3], 2.0);
        // The output is the magnitude 1, but the state takes the signed -1: 1/6 - 0.25 is about
        // -0.083. Driving it with the output would give about 0.417.
        EXPECT_EQ(r.state[2], w * ((1.0 + 0.0) + 0.0) + -1.0 * level);
        EXPECT_EQ(r.state[3], w * ((0.0 + 0.0) + 0.0) + 2.0 * level);
    }
}

TEST(GainControlKernel, StagesInPlaceEqualSeparateColumns)
{
    for (std::size_t channels : {1, 2, 5, 8, 33}) {
        const Stages g = randomStages(channels, 1, 40 + static_cast<std::uint32_t>(channels));
        const auto x = testdata::uniform(channels, -2.0, 2.0, 7);
        for (bool inverse : {false, true}) {
            // A single stage takes epsilon before target, the reverse of their order in coeffs,
            // hence the index 1 before 0 in the calls below.
            auto stage = inverse ? mexsig::inverseGainStage : mexsig::gainStage;
            auto refStage = inverse ? reference::unlevrin : reference::levrin;
            std::vector<double> separate(channels), sepState = g.state;
            stage(x.data(), separate.data(), sepState.data(), g.coeffs[1], g.coeffs[0], channels);
            std::vector<double> inPlace = x, inState = g.state;
            // Input and output are the same column, so a stage must not read an input element
            // again after writing its output.
            stage(inPlace.data(), inPlace.data(), inState.data(), g.coeffs[1], g.coeffs[0],
                  channels);
            std::vector<double> want(channels), wantState = g.state;
            refStage(x.data(), want.data(), wantState.data(), g.coeffs[1], g.coeffs[0],
                     static_cast<int>(channels));
            EXPECT_EQ(testdata::firstMismatch(separate, want), -1);
            EXPECT_EQ(testdata::firstMismatch(inPlace, want), -1);
            EXPECT_EQ(testdata::firstMismatch(sepState, wantState), -1);
            EXPECT_EQ(testdata::firstMismatch(inState, wantState), -1);
        }
    }
    // A whole pass whose output is its input.
    const Stages g = randomStages(11, 3, 50);
    const auto x = testdata::uniform(11 * 30, -2.0, 2.0, 51);
    for (Pass pass : {Pass::kForward, Pass::kReverse}) {
        const Gained want = runReference(pass, g, x);
        for (GainLanes lanes : lanesHere()) {
            // The output vector starts as a copy of x and is passed as both source and
            // destination.
            Gained r{x, g.state};
            (pass == Pass::kForward ? mexsig::gainForwardRun : mexsig::gainReverseRun)(
                r.output.data(), r.output.data(), r.state.data(), g.coeffs.data(), 11, 30, 3,
                lanes);
            expectSame(r, want);
        }
    }
}

TEST(GainControlKernel, TwoCallsWithTheStateHandedOnEqualOne)
{
    const Stages g = randomStages(13, 3, 60);
    const auto x = testdata::uniform(13 * 400, -2.0, 2.0, 61);
    for (Pass pass : {Pass::kForward, Pass::kReverse}) {
        for (GainLanes lanes : lanesHere()) {
            const Gained whole = runKernel(pass, lanes, g, x);
            // Cuts are counted in samples, so element offsets are multiplied by the 13 channels:
            // 157 samples are 2041 elements. The cuts 1 and 399 make one of the pieces a single
            // sample.
            for (std::size_t cut : {1, 157, 399}) {
                SCOPED_TRACE(testing::Message() << laneName(lanes) << " cut=" << cut);
                Stages first = g;
                const Gained a = runKernel(pass, lanes, first,
                                        std::vector<double>(x.begin(), x.begin() + 13 * cut));
                // Without this handover the second piece would begin at the original state and
                // differ from the whole run.
                first.state = a.state;
                const Gained b = runKernel(pass, lanes, first,
                                        std::vector<double>(x.begin() + 13 * cut, x.end()));
                std::vector<double> joined = a.output;
                joined.insert(joined.end(), b.output.begin(), b.output.end());
                expectSame(Gained{joined, b.state}, whole);
            }
        }
    }
}

TEST(GainControlKernel, InverseUndoesForward)
{
    for (std::size_t stages : {1, 2, 5}) {
        const Stages g = randomStages(6, stages, 70 + static_cast<std::uint32_t>(stages));
        const auto x = testdata::uniform(6 * 300, -2.0, 2.0, 71);
        for (GainLanes lanes : lanesHere()) {
            SCOPED_TRACE(testing::Message() << laneName(lanes) << " S=" << stages);
            const Gained forward = runKernel(Pass::kForward, lanes, g, x);
            // Both passes start from the same state. The inverse divides by the gain held before
            // each sample and then updates the state from its input, which is the forward output,
            // so the two state histories stay in step.
            const Gained back = runKernel(Pass::kReverse, lanes, g, forward.output);
            for (std::size_t i = 0; i < x.size(); ++i) {
                // The forward pass drops the sign, so only the magnitude of x can come back.
                // States begin at or below 0.9 and are capped there, which keeps the gain at about
                // 0.1 or more and the division's rounding error small. The tolerance grows with
                // the value: 3e-12 for a magnitude of 2.
                ASSERT_NEAR(back.output[i], std::fabs(x[i]), 1e-12 * (1.0 + std::fabs(x[i])))
                    << "element " << i;
            }
            // The top stage sees levrin's output exactly; the lower ones only up to rounding.
            const std::size_t top = (stages - 1) * 6;
            for (std::size_t i = 0; i < g.state.size(); ++i) {
                if (i >= top) {
                    EXPECT_EQ(bitsOf(back.state[i]), bitsOf(forward.state[i])) << "state " << i;
                } else {
                    EXPECT_NEAR(back.state[i], forward.state[i], 1e-12) << "state " << i;
                }
            }
        }
    }
}

}  // namespace
