// Both gain-control passes, on every lane type this build has, against the plain reference on
// random sizes, coefficients, states and special values: output and state agree bit for bit.
#include <string>
#include <vector>

#include "fuzzvalues.hpp"
#include "gaincontrol.hpp"
#include "levrin_reference.hpp"

namespace {

// Mostly a state near the clamp, at exactly 1 (a zero gain) or any value at all.
double stateValue(FuzzedDataProvider& fdp)
{
    // Values 2 and 3 both reach the default, so half the range draws a free value. Once the
    // fuzzer's bytes run out the provider returns the lower bound, 0, and the remaining states are
    // 0.9.
    switch (fdp.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return 0.9;
    case 1:
        return 1.0;
    default:
        return fuzzvalues::value(fdp);
    }
}

}  // namespace

// Computes the reference result once per pass, then compares every available lane type with it.
// Both passes start from the same drawn state and input; the reverse pass is not fed the forward
// pass's output.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider fdp(data, size);
    // Channels and stages start at 1, but samples may be 0, which checks the state after an empty
    // run.
    const std::size_t channels = fdp.ConsumeIntegralInRange<std::size_t>(1, 40);
    const std::size_t samples = fdp.ConsumeIntegralInRange<std::size_t>(0, 80);
    const std::size_t stages = fdp.ConsumeIntegralInRange<std::size_t>(1, 5);
    // Two coefficients per stage serve all channels, while the state has one value per channel and
    // stage.
    const std::vector<double> coeffs = fuzzvalues::draw(fdp, 2 * stages);
    std::vector<double> state(channels * stages);
    for (double& v : state) {
        v = stateValue(fdp);
    }
    const std::vector<double> input = fuzzvalues::draw(fdp, channels * samples);
    const int c = static_cast<int>(channels);
    const int n = static_cast<int>(samples);
    const int s = static_cast<int>(stages);

    using Run = void (*)(const double*, double*, double*, const double*, std::size_t,
                         std::size_t, std::size_t, mexsig::GainLanes);
    using Reference = void (*)(const double*, double*, double*, const double*, int, int, int);
    // Pairs each pass with its own reference, so one loop serves both.
    const struct {
        const char* name;
        Run run;
        Reference reference;
    } passes[] = {{"forward", mexsig::gainForwardRun, reference::levrinRun},
                  {"reverse", mexsig::gainReverseRun, reference::unlevrinRun}};
    for (const auto& pass : passes) {
        std::vector<double> wantState = state;
        std::vector<double> want(input.size());
        pass.reference(input.data(), want.data(), wantState.data(), coeffs.data(), c, n, s);
        using mexsig::GainLanes;
        for (GainLanes lanes : mexsig::kAllGainLanes) {
            if (!mexsig::gainLanesAvailable(lanes)) {
                continue;
            }
            // A fresh copy, since the run updates the state in place and a reused one would start
            // the next lane type from different values.
            std::vector<double> gotState = state;
            std::vector<double> got(input.size());
            pass.run(input.data(), got.data(), gotState.data(), coeffs.data(), channels, samples,
                     stages, lanes);
            const std::string variant =
                std::string(pass.name) + " pass, lanes " + mexsig::gainLanesName(lanes);
            fuzzvalues::requireSameBits(got, want, "output", variant.c_str());
            fuzzvalues::requireSameBits(gotState, wantState, "state", variant.c_str());
        }
    }
    return 0;
}
