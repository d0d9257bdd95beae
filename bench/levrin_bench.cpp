// levrinRun and unlevrinRun against the reference loops, same data: channel updates per second
// (N x S x C), for every lane type and for the one the plug-ins pick, all in one run.
#include <benchmark/benchmark.h>

#include <vector>

#include "gaincontrol.hpp"
#include "levrin_reference.hpp"
#include "testdata.hpp"

namespace {

// A single template, gain, covers both directions and all runners; its parameters choose the
// function, and each registration names one combination. Inputs, coefficients and lane choice are
// prepared before the loop, so only the run itself is timed. Runs of one size read the same seeded
// x, write y and update s in place, and s carries over from one iteration to the next.
constexpr std::size_t kSamples = 20000;

enum Runner { kReference, kLanes, kFastest };

// kLaneType has an effect only with kLanes; the other runners leave it at the default.
template <bool kInverse, Runner kRunner, mexsig::GainLanes kLaneType = mexsig::GainLanes::kPortable>
void gain(benchmark::State& st)
{
    // Only a fixed lane type is tested here: kFastest takes what fastestGainLanes returns, and
    // kReference uses no lanes.
    if (kRunner == kLanes && !mexsig::gainLanesAvailable(kLaneType)) {
        st.SkipWithError("lane type not on this CPU");
        return;
    }
    const auto channels = static_cast<std::size_t>(st.range(0));
    const auto stages = static_cast<std::size_t>(st.range(1));
    const auto x = testdata::uniform(channels * kSamples, -1, 1, 1);
    // Two coefficients per stage, interleaved: stage 0 gets 0.5 and 0.01, stage 3 gets 1.25 and
    // 0.025.
    std::vector<double> k(2 * stages);
    for (std::size_t j = 0; j < stages; ++j) {
        k[2 * j] = 0.5 + 0.25 * double(j);
        k[2 * j + 1] = 0.01 + 0.005 * double(j);
    }
    std::vector<double> y(x.size()), s(channels * stages, 0.0);
    const int c = int(channels), n = int(kSamples), ns = int(stages);
    // Chosen once outside the loop, so the selection adds no measured time.
    const auto lanes = kRunner == kLanes ? kLaneType : mexsig::fastestGainLanes(channels);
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
    // At 100 channels and 4 stages an iteration counts 100 * 4 * 20000 = 8000000 updates.
    st.counters["updates/s"] = benchmark::Counter(
        double(channels * stages * kSamples) * double(st.iterations()),
        benchmark::Counter::kIsRate);
    st.counters["ns/update"] = benchmark::Counter(
        double(channels * stages * kSamples) * double(st.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void sizes(benchmark::internal::Benchmark* b)
{
    // Five channel counts by two stage counts make ten runs for each registration.
    for (int c : {1, 8, 16, 32, 100}) {
        for (int s : {1, 4}) {
            b->Args({c, s});
        }
    }
}

using mexsig::GainLanes;
BENCHMARK(gain<false, kReference>)->Name("levrin/reference")->Apply(sizes);
BENCHMARK(gain<false, kLanes, GainLanes::kPortable>)->Name("levrin/portable")->Apply(sizes);
BENCHMARK(gain<false, kLanes, GainLanes::kSse2>)->Name("levrin/sse2")->Apply(sizes);
BENCHMARK(gain<false, kLanes, GainLanes::kAvx2>)->Name("levrin/avx2")->Apply(sizes);
BENCHMARK(gain<false, kLanes, GainLanes::kAvx512>)->Name("levrin/avx512")->Apply(sizes);
BENCHMARK(gain<false, kFastest>)->Name("levrin/kernel")->Apply(sizes);
BENCHMARK(gain<true, kReference>)->Name("unlevrin/reference")->Apply(sizes);
BENCHMARK(gain<true, kLanes, GainLanes::kPortable>)->Name("unlevrin/portable")->Apply(sizes);
BENCHMARK(gain<true, kLanes, GainLanes::kSse2>)->Name("unlevrin/sse2")->Apply(sizes);
BENCHMARK(gain<true, kLanes, GainLanes::kAvx2>)->Name("unlevrin/avx2")->Apply(sizes);
BENCHMARK(gain<true, kLanes, GainLanes::kAvx512>)->Name("unlevrin/avx512")->Apply(sizes);
BENCHMARK(gain<true, kFastest>)->Name("unlevrin/kernel")->Apply(sizes);

}  // namespace
