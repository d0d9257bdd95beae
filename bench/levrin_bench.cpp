// levrinRun and unlevrinRun against the reference loops, same data: channel updates per second
// (N x S x C), for the fastest lanes and for the portable path.
#include <benchmark/benchmark.h>

#include <vector>

#include "gaincontrol.hpp"
#include "levrin_reference.hpp"
#include "testdata.hpp"

namespace {

constexpr std::size_t kSamples = 20000;

enum Runner { kReference, kPortable, kFastest };

template <bool kInverse, Runner kRunner>
void gain(benchmark::State& st)
{
    const auto channels = static_cast<std::size_t>(st.range(0));
    const auto stages = static_cast<std::size_t>(st.range(1));
    const auto x = testdata::uniform(channels * kSamples, -1, 1, 1);
    std::vector<double> k(2 * stages);
    for (std::size_t j = 0; j < stages; ++j) {
        k[2 * j] = 0.5 + 0.25 * double(j);
        k[2 * j + 1] = 0.01 + 0.005 * double(j);
    }
    std::vector<double> y(x.size()), s(channels * stages, 0.0);
    const int c = int(channels), n = int(kSamples), ns = int(stages);
    const auto lanes = kRunner == kPortable ? mexsig::GainLanes::kPortable
                                            : mexsig::fastestGainLanes(channels);
    for (auto _ : st) {
        if (kRunner == kReference) {
            (kInverse ? reference::unlevrinRun : reference::levrinRun)(x.data(), y.data(),
                                                                      s.data(), k.data(), c, n, ns);
        } else {
            (kInverse ? mexsig::gainReverseRun : mexsig::gainForwardRun)(
                x.data(), y.data(), s.data(), k.data(), channels, kSamples, stages, lanes);
        }
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    st.counters["updates/s"] = benchmark::Counter(
        double(channels * stages * kSamples) * double(st.iterations()),
        benchmark::Counter::kIsRate);
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int c : {1, 8, 100}) {
        for (int s : {1, 4}) {
            b->Args({c, s});
        }
    }
}

BENCHMARK(gain<false, kReference>)->Name("levrin/reference")->Apply(sizes);
BENCHMARK(gain<false, kPortable>)->Name("levrin/portable")->Apply(sizes);
BENCHMARK(gain<false, kFastest>)->Name("levrin/fastest")->Apply(sizes);
BENCHMARK(gain<true, kReference>)->Name("unlevrin/reference")->Apply(sizes);
BENCHMARK(gain<true, kPortable>)->Name("unlevrin/portable")->Apply(sizes);
BENCHMARK(gain<true, kFastest>)->Name("unlevrin/fastest")->Apply(sizes);

}  // namespace
