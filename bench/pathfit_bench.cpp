// The rolling-row alignment kernel against the full-matrix reference, same data: time and peak
// heap per cell. The kernel's heap is counted through its allocator; the reference's is its five
// blocks, 9 bytes per cell plus 2 per frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dtw.hpp"
#include "pathfit_reference.hpp"
#include "testdata.hpp"

namespace {

std::size_t bytesTaken = 0;

void* countingAllocate(std::size_t bytes)
{
    bytesTaken += bytes;
    return std::malloc(bytes);
}

template <bool kReference>
void align(benchmark::State& st)
{
    const int frames = static_cast<int>(st.range(0));
    const int k = static_cast<int>(st.range(1));
    const auto s1 = testdata::uniform(std::size_t(k) * frames, -1, 1, 1);
    const auto s2 = testdata::uniform(std::size_t(k) * frames, -1, 1, 2);
    const double cells = double(frames) * double(frames);
    mexsig::dtwAllocate = countingAllocate;
    for (auto _ : st) {
        std::int16_t* p1 = nullptr;
        std::int16_t* p2 = nullptr;
        bytesTaken = 0;
        const double cost =
            kReference ? reference::pathfit(s1.data(), frames, s2.data(), frames, k, &p1, &p2)
                       : mexsig::timeWarp(s1.data(), frames, s2.data(), frames, k, &p1, &p2);
        benchmark::DoNotOptimize(cost);
        std::free(p1);
        std::free(p2);
    }
    mexsig::dtwAllocate = std::malloc;
    // Every block of a call is alive at once, so the bytes taken are the peak.
    const double peak = kReference ? 9.0 * cells + 4.0 * frames : double(bytesTaken);
    st.counters["time/cell"] = benchmark::Counter(
        cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    st.counters["bytes/cell"] = peak / cells;
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int k : {0, 1, 13}) {
        for (int frames : {500, 2000, 4000}) {
            b->Args({frames, k});
        }
    }
    b->ArgNames({"N", "K"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(align<true>)->Name("pathfit/reference")->Apply(sizes);
BENCHMARK(align<false>)->Name("pathfit/kernel")->Apply(sizes);

}  // namespace
