// The alignment kernel on every lane type and thread count against the plain documented loop
// (the full-matrix reference), same data: time and peak heap per cell. The kernel's heap is
// counted through its allocator; the reference's is its five blocks, 9 bytes per cell plus 2 per
// frame. Lane types this CPU lacks are skipped with a message.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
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

enum class Data { Uniform, Midpoints, Singles, Billions, Wide, Special };

std::vector<double> makeData(Data data, std::size_t count, std::uint32_t seed)
{
    std::vector<double> v = testdata::uniform(count, -1, 1, seed);
    if (data == Data::Wide) {
        for (double& x : v) x = std::copysign(std::pow(10.0, 19.5 * x - 0.5), x);
    } else if (data == Data::Special) {
        // One feature in fifty a NaN or an infinity.
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i % 50 == seed % 50) v[i] = i % 100 < 50 ? NAN : INFINITY;
        }
    } else if (data == Data::Singles) {
        for (double& x : v) x = double(float(x));
    } else if (data == Data::Billions) {
        for (double& x : v) x = 1e9 + std::floor(8 * x);
    } else if (data == Data::Midpoints) {
        // Every difference lands on a single midpoint in double, off it in extended.
        for (std::size_t i = 0; i < v.size(); ++i) {
            const float f = float(1.0 + std::fabs(v[i]));
            v[i] = seed % 2 ? (double(f) + double(std::nextafter(f, 2.0f))) / 2 : std::ldexp(1.0, -60);
        }
    }
    return v;
}

void report(benchmark::State& st, double cells, double peak)
{
    // Seconds per cell, shown with its unit prefix (n for ns).
    st.counters["time/cell"] = benchmark::Counter(
        cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    st.counters["B/cell"] = peak / cells;
}

void reference(benchmark::State& st)
{
    const int n = static_cast<int>(st.range(0));
    const int k = static_cast<int>(st.range(1));
    const auto s1 = testdata::uniform(std::size_t(k) * n, -1, 1, 1);
    const auto s2 = testdata::uniform(std::size_t(k) * n, -1, 1, 2);
    for (auto _ : st) {
        std::int16_t* p1 = nullptr;
        std::int16_t* p2 = nullptr;
        benchmark::DoNotOptimize(reference::pathfit(s1.data(), n, s2.data(), n, k, &p1, &p2));
        std::free(p1);
        std::free(p2);
    }
    report(st, double(n) * n, 9.0 * n * n + 4.0 * n);
}

void kernel(benchmark::State& st, mexsig::DtwLanes lanes, Data data)
{
    if (!mexsig::dtwLanesAvailable(lanes)) {
        st.SkipWithError("lane type not on this CPU");
        return;
    }
    const int n = static_cast<int>(st.range(0));
    const int k = static_cast<int>(st.range(1));
    const auto s1 = makeData(data, std::size_t(k) * n, 1);
    const auto s2 = makeData(data, std::size_t(k) * n, 2);
    mexsig::DtwOptions options;
    options.lanes = lanes;
    options.threads = static_cast<int>(st.range(2));
    options.exactThreads = true;
    mexsig::dtwAllocate = countingAllocate;
    for (auto _ : st) {
        std::int16_t* p1 = nullptr;
        std::int16_t* p2 = nullptr;
        bytesTaken = 0;
        benchmark::DoNotOptimize(
            mexsig::timeWarpWith(s1.data(), n, s2.data(), n, k, &p1, &p2, options));
        std::free(p1);
        std::free(p2);
    }
    mexsig::dtwAllocate = std::malloc;
    // Every block of a call is alive at once, so the bytes taken are the peak.
    report(st, double(n) * n, double(bytesTaken));
}

const mexsig::DtwLanes kLanes[] = {mexsig::DtwLanes::Exact, mexsig::DtwLanes::Portable,
                                   mexsig::DtwLanes::Avx2, mexsig::DtwLanes::Avx512};
const char* kLaneNames[] = {"exact", "portable", "avx2", "avx512"};

const int registered = [] {
    for (int k : {13, 1, 0}) {
        for (int n : {500, 2000}) {
            benchmark::RegisterBenchmark("pathfit/reference", reference)
                ->Args({n, k})->ArgNames({"N", "K"})->Unit(benchmark::kMillisecond);
        }
    }
    for (int l = 0; l < 4; ++l) {
        for (int k : {13, 1, 0}) {
            for (int n : {2000, 4000}) {
                benchmark::RegisterBenchmark((std::string("pathfit/") + kLaneNames[l]).c_str(),
                                             kernel, kLanes[l], Data::Uniform)
                    ->Args({n, k, 1})->ArgNames({"N", "K", "threads"})
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    // Hard data: certificates failing on every cell, or never.
    for (int l = 0; l < 4; ++l) {
        benchmark::RegisterBenchmark((std::string("pathfit/midpoints/") + kLaneNames[l]).c_str(),
                                     kernel, kLanes[l], Data::Midpoints)
            ->Args({2000, 13, 1})->ArgNames({"N", "K", "threads"})->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("pathfit/wide/") + kLaneNames[l]).c_str(),
                                     kernel, kLanes[l], Data::Wide)
            ->Args({2000, 13, 1})->ArgNames({"N", "K", "threads"})->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("pathfit/special/") + kLaneNames[l]).c_str(),
                                     kernel, kLanes[l], Data::Special)
            ->Args({2000, 13, 1})->ArgNames({"N", "K", "threads"})->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("pathfit/singles/") + kLaneNames[l]).c_str(),
                                     kernel, kLanes[l], Data::Singles)
            ->Args({2000, 13, 1})->ArgNames({"N", "K", "threads"})->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("pathfit/billions/") + kLaneNames[l]).c_str(),
                                     kernel, kLanes[l], Data::Billions)
            ->Args({2000, 13, 1})->ArgNames({"N", "K", "threads"})->Unit(benchmark::kMillisecond);
    }
    for (int threads : {1, 2, 4, 8, 15}) {
        benchmark::RegisterBenchmark("pathfit/best", kernel, mexsig::DtwLanes::Best, Data::Uniform)
            ->Args({16000, 13, threads})->ArgNames({"N", "K", "threads"})
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    }
    // The largest alignment there is.
    benchmark::RegisterBenchmark("pathfit/best", kernel, mexsig::DtwLanes::Best, Data::Uniform)
        ->Args({32767, 13, 15})->ArgNames({"N", "K", "threads"})
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    return 0;
}();

}  // namespace
