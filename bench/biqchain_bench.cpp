// biqchainRun against the reference loop, same data: section-samples per second, for every path
// and for the one the plug-in picks, all in one run.
#include <benchmark/benchmark.h>

#include <vector>

#include "biqchain_reference.hpp"
#include "cascade.hpp"
#include "testdata.hpp"

namespace {

// One templated body is registered once per runner, and Apply(sizes) repeats each at five channel
// counts. It builds seeded input and coefficients before timing starts, so runs of one size get
// identical data, then passes the same pointers to whichever runner the template picked. The
// counters turn iterations into a rate that can be compared across channel counts.
constexpr std::size_t kSamples = 100000;

enum class Runner { Reference, Path, Dispatched };

template <Runner kRunner, mexsig::CascadePath kPath = mexsig::CascadePath::Scalar>
void cascade(benchmark::State& st)
{
    // Must come before the timed loop: a path this CPU lacks is reported as skipped and never
    // called.
    if (kRunner == Runner::Path && !mexsig::cascadePathAvailable(kPath)) {
        st.SkipWithError("path not on this CPU");
        return;
    }
    const auto channels = static_cast<std::size_t>(st.range(0));
    const auto x = testdata::uniform(kSamples, -1, 1, 1);
    // Stable sections: small feedback keeps the values ordinary.
    const auto k = testdata::uniform(channels * 5, -0.3, 0.3, 2);
    // Coefficients are five runs of c values: with c = 4, &k[2 * c] is k[8]. State is two such
    // runs, and s is not reset between iterations, so each continues from where the last one
    // stopped.
    std::vector<double> y(channels * kSamples), s(channels * 2, 0.0);
    const std::size_t c = channels;
    for (auto _ : st) {
        if (kRunner == Runner::Reference) {
            reference::biqchainRun(x.data(), int(kSamples), int(c), &k[0], &k[c], &k[2 * c],
                                   &k[3 * c], &k[4 * c], &s[0], &s[c], y.data());
        } else if (kRunner == Runner::Path) {
            mexsig::cascadeRunOn(kPath, x.data(), kSamples, c, &k[0], &k[c], &k[2 * c],
                                 &k[3 * c], &k[4 * c], &s[0], &s[c], y.data());
        } else {
            mexsig::cascadeRun(x.data(), kSamples, c, &k[0], &k[c], &k[2 * c], &k[3 * c],
                               &k[4 * c], &s[0], &s[c], y.data());
        }
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    // With 8 channels an iteration adds 8 * 100000 = 800000.
    const double sectionSamples = double(channels * kSamples) * double(st.iterations());
    st.counters["section_samples/s"] =
        benchmark::Counter(sectionSamples, benchmark::Counter::kIsRate);
    // kInvert gives time per item, so 1e9 a second becomes 1e-9 s.
    st.counters["ns/section_sample"] = benchmark::Counter(
        sectionSamples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int c : {1, 4, 8, 16, 100}) {
        b->Arg(c);
    }
}

using mexsig::CascadePath;
BENCHMARK(cascade<Runner::Reference>)->Name("biqchain/reference")->Apply(sizes);
BENCHMARK(cascade<Runner::Path, CascadePath::Scalar>)->Name("biqchain/scalar")->Apply(sizes);
BENCHMARK(cascade<Runner::Path, CascadePath::Portable>)->Name("biqchain/portable")->Apply(sizes);
BENCHMARK(cascade<Runner::Path, CascadePath::Avx2>)->Name("biqchain/avx2")->Apply(sizes);
BENCHMARK(cascade<Runner::Path, CascadePath::Avx512>)->Name("biqchain/avx512")->Apply(sizes);
BENCHMARK(cascade<Runner::Dispatched>)->Name("biqchain/kernel")->Apply(sizes);

}  // namespace
