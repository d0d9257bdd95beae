// Golden cases of the alignment kernel: ordinary sequences, the documented small alignments,
// ties between moves, ends that no path reaches, and distances that overflow or vanish in
// single or sit on near-ties of the extended sums.
#pragma once

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dtw.hpp"
#include "golden/golden.hpp"

namespace golden {

// Path entries that the back-tracking never visits keep what the allocation held: a fixed
// pattern, so that the hash covers them too.
inline void* patternedAllocate(std::size_t bytes)
{
    void* block = std::malloc(bytes);
    if (block != nullptr) {
        std::memset(block, 0xA5, bytes);
    }
    return block;
}

inline Hash alignWith(const std::vector<double>& s1, int n, const std::vector<double>& s2, int m,
                      int k, const mexsig::DtwOptions& options)
{
    const mexsig::DtwAllocate saved = mexsig::dtwAllocate;
    mexsig::dtwAllocate = patternedAllocate;
    std::int16_t* p1 = nullptr;
    std::int16_t* p2 = nullptr;
    Hash h;
    h.add(mexsig::timeWarpWith(s1.data(), n, s2.data(), m, k, &p1, &p2, options));
    mexsig::dtwAllocate = saved;
    h.add(std::vector<std::int16_t>(p1, p1 + (p1 ? n : 0)));
    h.add(std::vector<std::int16_t>(p2, p2 + (p2 ? m : 0)));
    std::free(p1);
    std::free(p2);
    return h;
}

// The default path's hash; every lane type of this machine, and threads over odd tiles, must
// give the same, or the hash of the first that does not is recorded instead (and fails).
inline Hash runAlignment(const std::vector<double>& s1, int n, const std::vector<double>& s2,
                         int m, int k)
{
    const Hash h = alignWith(s1, n, s2, m, k, mexsig::DtwOptions{});
    for (auto lanes : {mexsig::DtwLanes::Exact, mexsig::DtwLanes::Portable, mexsig::DtwLanes::Avx2,
                       mexsig::DtwLanes::Avx512}) {
        if (!mexsig::dtwLanesAvailable(lanes)) {
            continue;
        }
        for (int threads : {1, 3}) {
            mexsig::DtwOptions options;
            options.lanes = lanes;
            options.threads = threads;
            options.exactThreads = true;
            options.tileRows = threads == 1 ? 0 : 5;
            options.tileColumns = threads == 1 ? 0 : 12;
            const Hash other = alignWith(s1, n, s2, m, k, options);
            if (other.hex() != h.hex()) {
                return other;
            }
        }
    }
    return h;
}

inline std::vector<double> frames(Rng& rng, int count, double (*value)(Rng&))
{
    std::vector<double> v(static_cast<std::size_t>(count));
    for (double& x : v) {
        x = value(rng);
    }
    return v;
}

inline void pathfitGolden(Recorder& out)
{
    out.record("two-by-two", runAlignment({0.5, 1.5}, 2, {0.25, 2.0}, 2, 1));
    out.record("two-for-one", runAlignment({0, 1, 2, 3}, 4, {0, 1, 3}, 3, 1));
    out.record("diagonal-tie", runAlignment({0, 0, 0, 1, 0}, 5, {0, 0, 1, 0, 1}, 5, 1));
    out.record("unreachable-end", runAlignment({0, 1, 2, 3, 4}, 5, {0, 1, 2}, 3, 1));
    out.record("no-components", runAlignment({}, 4, {}, 5, 0));

    Rng rng(0xD7);
    struct Shape {
        const char* name;
        int n;
        int m;
        int k;
        double (*value)(Rng&);
    };
    const Shape shapes[] = {
        {"ordinary", 40, 52, 3, [](Rng& r) { return r.uniform(-1.0, 1.0); }},
        {"identical-steps", 30, 30, 1, [](Rng& r) { return static_cast<double>(r.below(3)); }},
        {"move-ties", 33, 29, 2, [](Rng& r) { return static_cast<double>(r.below(3)); }},
        {"unreachable-rows", 40, 15, 2, [](Rng& r) { return r.uniform(-1.0, 1.0); }},
        {"unreachable-columns", 9, 30, 2, [](Rng& r) { return r.uniform(-1.0, 1.0); }},
        {"near-ties", 24, 26, 4, [](Rng& r) { return 1.0 + r.sparse(-20 - r.below(40)); }},
        {"overflowing-distances", 12, 14, 2, [](Rng& r) { return r.sparse(60 + r.below(8)); }},
        {"vanishing-distances", 12, 14, 2, [](Rng& r) { return r.sparse(-80 + r.below(10)); }},
        {"awkward", 14, 12, 3, [](Rng& r) { return r.awkward(); }},
        // Aimed at the certificates of the double lanes: differences on single midpoints with
        // nudges far below a single's unit, squares summing onto rounding boundaries, integer
        // features near 1e9, distances beyond 2^63 beside unreached cells, tiny distances on large
        // costs.
        {"midpoint-differences", 30, 34, 2,
         [](Rng& r) {
             if (r.below(3) == 0) return r.below(2) ? 0.0 : std::ldexp(r.below(2) ? 1.0 : -1.0, -62);
             // One draw per statement: the order of a call's arguments differs between targets.
             const float fraction = float(r.below(0x7FFFFF)) * 0x1p-23f;
             const int exponent = r.below(6) - 4;
             const float f = std::ldexp(1.0f + fraction, exponent);
             return (double(f) + double(std::nextafter(f, 4.0f))) / 2;
         }},
        {"boundary-squares", 26, 28, 3,
         [](Rng& r) {
             return r.below(2) ? 1.0 + std::ldexp(double(1 + r.below(3)), -12)
                               : std::ldexp(double(r.below(4)), -31);
         }},
        {"integers-near-1e9", 40, 36, 5, [](Rng& r) { return 1e9 + double(r.below(9)); }},
        {"beyond-2^63", 36, 20, 1, [](Rng& r) { return std::ldexp(r.uniform(-1.0, 1.0), 32); }},
        {"tiny-on-large", 40, 44, 2,
         [](Rng& r) { return r.below(4) ? std::ldexp(r.uniform(-1.0, 1.0), -40) : 1e6 * r.below(3); }},
        {"larger", 150, 170, 13, [](Rng& r) { return r.uniform(-1.0, 1.0); }},
    };
    for (const Shape& s : shapes) {
        const std::vector<double> s1 = frames(rng, s.n * s.k, s.value);
        std::vector<double> s2 = frames(rng, s.m * s.k, s.value);
        if (std::string(s.name) == "identical-steps") {
            s2 = s1;
        }
        out.record(s.name, runAlignment(s1, s.n, s2, s.m, s.k));
    }
}

}  // namespace golden
