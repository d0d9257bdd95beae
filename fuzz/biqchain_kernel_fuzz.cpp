// Every cascade path against the plain reference on random sizes, coefficients, states and
// special values: the output and both states must agree bit for bit.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "biqchain_reference.hpp"
#include "cascade.hpp"
#include "fuzzvalues.hpp"

namespace {

std::vector<double> draw(FuzzedDataProvider& fdp, std::size_t count)
{
    std::vector<double> v(count);
    for (double& x : v) {
        x = fuzzvalues::value(fdp);
    }
    return v;
}

void expectSame(const std::vector<double>& got, const std::vector<double>& want, const char* what,
                int path)
{
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (!fuzzvalues::sameBits(got[i], want[i])) {
            std::fprintf(stderr, "path %d: %s[%zu] is %a, the reference %a\n", path, what, i,
                         got[i], want[i]);
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const std::size_t channels = fdp.ConsumeIntegralInRange<std::size_t>(0, 13);
    const std::size_t samples = fdp.ConsumeIntegralInRange<std::size_t>(0, 300);
    const std::vector<double> coeffs = draw(fdp, 5 * channels);
    const std::vector<double> state = draw(fdp, 2 * channels);
    const std::vector<double> input = draw(fdp, samples);
    const double* k = coeffs.data();
    const std::size_t c = channels;

    std::vector<double> wantState = state;
    std::vector<double> want(c * samples);
    reference::biqchainRun(input.data(), static_cast<int>(samples), static_cast<int>(c), k, k + c,
                           k + 2 * c, k + 3 * c, k + 4 * c, wantState.data(),
                           wantState.data() + c, want.data());

    using mexsig::CascadePath;
    for (CascadePath path : {CascadePath::Scalar, CascadePath::Portable, CascadePath::Avx2}) {
        if (!mexsig::cascadePathAvailable(path)) {
            continue;
        }
        std::vector<double> gotState = state;
        std::vector<double> got(c * samples);
        mexsig::cascadeRunOn(path, input.data(), samples, c, k, k + c, k + 2 * c, k + 3 * c,
                             k + 4 * c, gotState.data(), gotState.data() + c, got.data());
        expectSame(got, want, "output", static_cast<int>(path));
        expectSame(gotState, wantState, "state", static_cast<int>(path));
    }
    return 0;
}
