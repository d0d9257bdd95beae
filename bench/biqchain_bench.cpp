// biqchainRun against the reference loop, same data: section-samples per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "biqchain_reference.hpp"
#include "cascade.hpp"
#include "testdata.hpp"

namespace {

constexpr std::size_t kSamples = 100000;

enum class Runner { Reference, Scalar, Dispatched };

template <Runner kRunner>
void cascade(benchmark::State& st)
{
    const auto channels = static_cast<std::size_t>(st.range(0));
    const auto x = testdata::uniform(kSamples, -1, 1, 1);
    // Stable sections: small feedback keeps the values ordinary.
    const auto k = testdata::uniform(channels * 5, -0.3, 0.3, 2);
    std::vector<double> y(channels * kSamples), s(channels * 2, 0.0);
    const std::size_t c = channels;
    for (auto _ : st) {
        if (kRunner == Runner::Reference) {
            reference::biqchainRun(x.data(), int(kSamples), int(c), &k[0], &k[c], &k[2 * c],
                                   &k[3 * c], &k[4 * c], &s[0], &s[c], y.data());
        } else if (kRunner == Runner::Scalar) {
            mexsig::cascadeRunScalar(x.data(), kSamples, c, &k[0], &k[c], &k[2 * c], &k[3 * c],
                                     &k[4 * c], &s[0], &s[c], y.data());
        } else {
            mexsig::cascadeRun(x.data(), kSamples, c, &k[0], &k[c], &k[2 * c], &k[3 * c],
                               &k[4 * c], &s[0], &s[c], y.data());
        }
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    st.counters["section_samples/s"] = benchmark::Counter(
        double(channels * kSamples) * double(st.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(cascade<Runner::Reference>)->Name("biqchain/reference")->Arg(1)->Arg(8)->Arg(100);
BENCHMARK(cascade<Runner::Scalar>)->Name("biqchain/scalar")->Arg(1)->Arg(8)->Arg(100);
BENCHMARK(cascade<Runner::Dispatched>)->Name("biqchain/kernel")->Arg(1)->Arg(8)->Arg(100);

}  // namespace
