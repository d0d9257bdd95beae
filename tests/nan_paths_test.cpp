// NaNs of every kind (Octave's NA among them) in the input, the coefficients and the state of the
// cascade and the gain control: every path gives NaN exactly where the reference does, and the
// same bits everywhere else. The sign and payload of a NaN result are not compared.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "biqchain_reference.hpp"
#include "cascade.hpp"
#include "gaincontrol.hpp"
#include "levrin_reference.hpp"
#include "nan_kinds.hpp"
#include "testdata.hpp"

namespace {

using mexsig::CascadePath;
using mexsig::GainLanes;

// What one run leaves behind. The state member holds the initial state before the run, which then
// updates it in place.
struct Result {
    std::vector<double> output;
    std::vector<double> state;
};

void expectSameNaNsAndBits(const Result& got, const Result& want)
{
    // sameBits: equal bytes, or NaN on both sides.
    EXPECT_EQ(testdata::firstMismatch(got.output, want.output), -1);
    // The state is compared as well, since a wrong final state would otherwise show up only in a
    // following run.
    EXPECT_EQ(testdata::firstMismatch(got.state, want.state), -1);
}

// Lanes that cannot run here are named in the log and do not fail the test, so a pass covers only
// the lanes not listed.
void printSkipped(const std::string& kernel, const std::vector<std::string>& skipped)
{
    for (const std::string& name : skipped) {
        std::printf("%s: %s lanes skipped, not on this CPU or not built\n", kernel.c_str(),
                    name.c_str());
    }
}

// Sizes around every lane width, and few samples, so that a NaN has not yet spread everywhere.
const std::size_t kChannels[] = {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 33};
const std::size_t kSamples[] = {1, 2, 3, 6};

// Runs the reference once per random case, then each available path on the same input,
// coefficients and initial state. The generator has a fixed seed, so a failing trial comes back on
// the next run.
TEST(NaNKinds, CascadeGivesNaNWhereTheReferenceDoesOnEveryPath)
{
    struct Named {
        const char* name;
        CascadePath path;
    };
    std::vector<Named> paths;
    std::vector<std::string> skipped;
    // The candidates are filtered first, because a path may be run only where the CPU and the
    // build support it.
    for (Named p : {Named{"scalar", CascadePath::Scalar}, Named{"portable", CascadePath::Portable},
                    Named{"avx2", CascadePath::Avx2}, Named{"avx512", CascadePath::Avx512}}) {
        if (mexsig::cascadePathAvailable(p.path)) {
            paths.push_back(p);
        } else {
            skipped.push_back(p.name);
        }
    }
    printSkipped("cascade", skipped);

    std::mt19937 rng(11);
    nankinds::Mix mix;
    for (std::size_t c : kChannels) {
        for (std::size_t n : kSamples) {
            for (int trial = 0; trial < 6; ++trial) {
                // Five coefficients per channel, stored as five runs of C values. For C = 4 the
                // pointers passed below start at elements 0, 4, 8, 12 and 16; the two state runs
                // start at 0 and 4.
                auto coeffs = testdata::uniform(c * 5, -0.6, 0.6, rng());
                auto state = testdata::uniform(c * 2, -1.0, 1.0, rng());
                // A single signal of N samples feeds all channels, while the output holds C * N
                // values.
                auto x = testdata::uniform(n, -1.0, 1.0, rng());
                // From one NaN up to three, so that NaNs of different kinds meet in one operation.
                for (int k = 0; k <= trial % 3; ++k) {
                    nankinds::scatterOne(rng, {&x, &coeffs, &state});
                }
                const double* k = coeffs.data();
                // Each run gets its own copy of the state; sharing one would start the next path
                // from the previous one's final state.
                Result want{std::vector<double>(c * n), state};
                reference::biqchainRun(x.data(), int(n), int(c), k, k + c, k + 2 * c, k + 3 * c,
                                       k + 4 * c, want.state.data(), want.state.data() + c,
                                       want.output.data());
                mix.add(want.output);
                for (const Named& p : paths) {
                    SCOPED_TRACE(testing::Message() << p.name << " C=" << c << " N=" << n
                                                    << " trial=" << trial);
                    // The output is filled with -7 so that an element a path fails to write stands
                    // out; a zero could pass for a computed result.
                    Result got{std::vector<double>(c * n, -7.0), state};
                    mexsig::cascadeRunOn(p.path, x.data(), n, c, k, k + c, k + 2 * c, k + 3 * c,
                                         k + 4 * c, got.state.data(), got.state.data() + c,
                                         got.output.data());
                    expectSameNaNsAndBits(got, want);
                }
            }
        }
    }
    // Without both kinds of value in the reference output, the comparisons would say nothing about
    // where NaNs appear or about the bits elsewhere.
    EXPECT_GT(mix.nan, 0);
    EXPECT_GT(mix.number, 0);
}

// Same scheme as the cascade test, for the forward and the inverse gain control, with one and with
// three stages. Here each channel has its own input, so x holds C * N values.
TEST(NaNKinds, GainControlGivesNaNWhereTheReferenceDoesOnEveryLaneType)
{
    struct Named {
        const char* name;
        GainLanes lanes;
    };
    std::vector<Named> lanes;
    std::vector<std::string> skipped;
    for (Named l : {Named{"portable", GainLanes::kPortable}, Named{"sse2", GainLanes::kSse2},
                    Named{"avx2", GainLanes::kAvx2}, Named{"avx512", GainLanes::kAvx512}}) {
        if (mexsig::gainLanesAvailable(l.lanes)) {
            lanes.push_back(l);
        } else {
            skipped.push_back(l.name);
        }
    }
    printSkipped("gain control", skipped);

    std::mt19937 rng(12);
    nankinds::Mix mix;
    for (bool inverse : {false, true}) {
        for (std::size_t c : kChannels) {
            for (std::size_t n : kSamples) {
                for (std::size_t s : {1, 3}) {
                    for (int trial = 0; trial < 3; ++trial) {
                        auto targets = testdata::uniform(s, 0.25, 2.0, rng());
                        auto epsilons = testdata::uniform(s, 0.01, 0.6, rng());
                        auto state = testdata::uniform(c * s, -0.5, 0.9, rng());
                        auto x = testdata::uniform(c * n, -3.0, 3.0, rng());
                        // Draws one, two or three NaNs as trial goes from 0 to 2. Two draws can
                        // hit the same element, so these are upper limits.
                        for (int k = 0; k <= trial; ++k) {
                            // Done before the coefficients are interleaved, so targets and
                            // epsilons are separate arrays and each is as likely to be picked as
                            // the much longer input.
                            nankinds::scatterOne(rng, {&x, &targets, &epsilons, &state});
                        }
                        // Both implementations take one target and epsilon pair per stage: for S =
                        // 3 the order is t0, e0, t1, e1, t2, e2.
                        std::vector<double> coeffs(2 * s);
                        for (std::size_t j = 0; j < s; ++j) {
                            coeffs[2 * j] = targets[j];
                            coeffs[2 * j + 1] = epsilons[j];
                        }
                        // The reference runs once per case, outside the lane loop, and its result
                        // serves every lane type.
                        Result want{std::vector<double>(c * n), state};
                        (inverse ? reference::unlevrinRun : reference::levrinRun)(
                            x.data(), want.output.data(), want.state.data(), coeffs.data(),
                            int(c), int(n), int(s));
                        mix.add(want.output);
                        for (const Named& l : lanes) {
                            SCOPED_TRACE(testing::Message()
                                         << l.name << " inverse=" << inverse << " C=" << c
                                         << " N=" << n << " S=" << s << " trial=" << trial);
                            // As in the cascade test, a fresh state copy and a recognisable fill
                            // keep one lane type's run from affecting or hiding another's.
                            Result got{std::vector<double>(c * n, -7.0), state};
                            (inverse ? mexsig::gainReverseRun : mexsig::gainForwardRun)(
                                x.data(), got.output.data(), got.state.data(), coeffs.data(), c,
                                n, s, l.lanes);
                            expectSameNaNsAndBits(got, want);
                        }
                    }
                }
            }
        }
    }
    // Counted over both directions and all sizes together, so a single case may well be all NaN or
    // free of them.
    EXPECT_GT(mix.nan, 0);
    EXPECT_GT(mix.number, 0);
}

}  // namespace
