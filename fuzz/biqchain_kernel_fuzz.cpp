// Every cascade path against the plain reference on random sizes, coefficients, states and
// special values: the output and both states must agree bit for bit.
#include <vector>

#include "biqchain_reference.hpp"
#include "cascade.hpp"
#include "fuzzvalues.hpp"

// Draws sizes, coefficients, state and input from the fuzzer's bytes, runs the reference once,
// then runs each path this CPU has on the same data. The runs update the state in place, so each
// gets its own copy of the drawn one. A mismatch aborts inside requireSameBits; reaching the end
// means that all the paths tried agreed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider fdp(data, size);
    // Zero channels or zero samples are allowed, so empty runs are tested too.
    const std::size_t channels = fdp.ConsumeIntegralInRange<std::size_t>(0, 40);
    const std::size_t samples = fdp.ConsumeIntegralInRange<std::size_t>(0, 300);
    const std::vector<double> coeffs = fuzzvalues::draw(fdp, 5 * channels);
    const std::vector<double> state = fuzzvalues::draw(fdp, 2 * channels);
    const std::vector<double> input = fuzzvalues::draw(fdp, samples);
    // Five blocks of c values: with c = 3 the last starts at k + 12.
    const double* k = coeffs.data();
    const std::size_t c = channels;

    std::vector<double> wantState = state;
    std::vector<double> want(c * samples);
    reference::biqchainRun(input.data(), static_cast<int>(samples), static_cast<int>(c), k, k + c,
                           k + 2 * c, k + 3 * c, k + 4 * c, wantState.data(),
                           wantState.data() + c, want.data());

    using mexsig::CascadePath;
    for (CascadePath path : mexsig::kAllCascadePaths) {
        if (!mexsig::cascadePathAvailable(path)) {
            continue;
        }
        std::vector<double> gotState = state;
        std::vector<double> got(c * samples);
        mexsig::cascadeRunOn(path, input.data(), samples, c, k, k + c, k + 2 * c, k + 3 * c,
                             k + 4 * c, gotState.data(), gotState.data() + c, got.data());
        const char* name = mexsig::cascadePathName(path);
        fuzzvalues::requireSameBits(got, want, "output", name);
        fuzzvalues::requireSameBits(gotState, wantState, "state", name);
    }
    return 0;
}
