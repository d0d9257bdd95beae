// The alignment kernel against the full-matrix reference. Included by each kernel test build so the
// same cases run on every extended-format implementation.
#pragma once

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "dtw.hpp"
#include "failing_alloc.hpp"
#include "pathfit_reference.hpp"
#include "testdata.hpp"

namespace {

using Path = std::vector<std::int16_t>;

// The cost starts at -1, which no sum of squares can give, so a result that was never filled in
// stands out. An empty path means that the aligner stored none.
struct Alignment {
    double cost = -1.0;
    Path p1;
    Path p2;
};

// Sequences of `frames` frames, `k` components each, column by column.
struct Sequences {
    int k;
    // The frame counts are kept apart from the data because with k = 0 both vectors are empty and
    // the counts cannot be worked out from them.
    int n;
    int m;
    std::vector<double> s1;
    std::vector<double> s2;
};

template <typename Align>
Alignment runWith(Align align, const Sequences& s)
{
    std::int16_t* p1 = nullptr;
    std::int16_t* p2 = nullptr;
    Alignment a;
    a.cost = align(s.s1.data(), s.n, s.s2.data(), s.m, s.k, &p1, &p2);
    // An aligner that fails leaves the pointers null. The path then stays empty, and std::free
    // accepts the null pointer below.
    if (p1 != nullptr) {
        a.p1.assign(p1, p1 + s.n);
    }
    if (p2 != nullptr) {
        a.p2.assign(p2, p2 + s.m);
    }
    std::free(p1);
    std::free(p2);
    return a;
}

Alignment kernel(const Sequences& s)
{
    return runWith(mexsig::timeWarp, s);
}

Alignment reference(const Sequences& s)
{
    // Lookup of a name before `::` ignores functions, so this finds the namespace even though the
    // enclosing function is also called reference.
    return runWith(reference::pathfit, s);
}

void expectSameAsReference(const Sequences& s)
{
    // The reference computes in long double: where that is not the 80-bit format it is no
    // oracle, and the golden vectors check the kernel there instead.
    if (LDBL_MANT_DIG != 64) {
        // The test then passes without any comparison, so only the values written out in the tests
        // themselves still check the kernel on such a build.
        return;
    }
    SCOPED_TRACE(testing::Message() << "K=" << s.k << " N=" << s.n << " M=" << s.m);
    const Alignment got = kernel(s);
    const Alignment want = reference(s);
    ASSERT_EQ(want.p1.size(), static_cast<std::size_t>(s.n));
    EXPECT_TRUE(testdata::sameBits(got.cost, want.cost)) << got.cost << " vs " << want.cost;
    EXPECT_EQ(got.p1, want.p1);
    EXPECT_EQ(got.p2, want.p2);
}

Sequences fromValues(int k, std::vector<double> s1, std::vector<double> s2)
{
    const int n = k == 0 ? 0 : static_cast<int>(s1.size()) / k;
    // With k = 0 this gives no frames at all, so cases without components must build Sequences
    // directly, as DocumentedExamples does with {0, 4, 5}.
    const int m = k == 0 ? 0 : static_cast<int>(s2.size()) / k;
    return Sequences{k, n, m, std::move(s1), std::move(s2)};
}

Sequences uniformPair(int k, int n, int m, double lo, double hi, std::uint32_t seed)
{
    // s2 takes seed + 1, which is why loops over this function advance their seed by 2: no two
    // sequences then share one.
    return Sequences{k, n, m, testdata::uniform(std::size_t(k) * n, lo, hi, seed),
                     testdata::uniform(std::size_t(k) * m, lo, hi, seed + 1)};
}

// Signed magnitudes spread evenly in the exponent from 1e-20 to 1e19: differences lose bits,
// squares underflow single and overflow it to Inf.
std::vector<double> wideValues(std::size_t count, std::uint32_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> exponent(-20.0, 19.0);
    std::bernoulli_distribution negative(0.5);
    std::vector<double> v(count);
    for (double& x : v) {
        // At the low end (1e-20)^2 = 1e-40 lies below the smallest normal single. At the high end
        // 1e19 and -1e19 differ by 2e19, whose square 4e38 passes FLT_MAX, about 3.4e38; the
        // random signs make such differences possible.
        x = std::pow(10.0, exponent(rng)) * (negative(rng) ? -1.0 : 1.0);
    }
    return v;
}

Path iota(int count)
{
    Path p(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        p[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 1);
    }
    return p;
}

TEST(DtwKernel, MatchesReferenceOverSizes)
{
    std::uint32_t seed = 1;
    // Two frames is the least the kernel accepts. Lopsided pairs such as 40 x 2 have no path to
    // the end, and there too the kernel must agree with the reference.
    const int sizes[] = {2, 3, 4, 5, 6, 7, 9, 17, 40};
    for (int k : {0, 1, 2, 3, 13}) {
        for (int n : sizes) {
            for (int m : sizes) {
                expectSameAsReference(uniformPair(k, n, m, -1.0, 1.0, seed));
                seed += 2;
            }
        }
    }
    std::mt19937 rng(99);
    for (int trial = 0; trial < 40; ++trial) {
        const int k = static_cast<int>(rng() % 20);
        const int n = 2 + static_cast<int>(rng() % 150);
        const int m = 2 + static_cast<int>(rng() % 150);
        expectSameAsReference(uniformPair(k, n, m, -3.0, 3.0, seed));
        seed += 2;
    }
}

TEST(DtwKernel, MatchesReferenceOnTiesAndExtremeValues)
{
    std::mt19937 rng(5);
    for (int trial = 0; trial < 60; ++trial) {
        // The data kind repeats every 3 trials and k every 4, so 12 trials cover each kind with
        // each k from 1 to 4. k must not be 0, because the NaN positions are taken modulo the
        // value count.
        const int k = 1 + trial % 4;
        const int n = 2 + static_cast<int>(rng() % 60);
        const int m = 2 + static_cast<int>(rng() % 60);
        const std::size_t c1 = std::size_t(k) * n;
        const std::size_t c2 = std::size_t(k) * m;
        Sequences s{k, n, m, std::vector<double>(c1), std::vector<double>(c2)};
        switch (trial % 3) {
        case 0:  // small integers: many exactly equal candidates
            for (double& x : s.s1) x = double(rng() % 3);
            for (double& x : s.s2) x = double(rng() % 3);
            break;
        case 1:
            s.s1 = wideValues(c1, rng());
            s.s2 = wideValues(c2, rng());
            break;
        default:  // a few NaNs among ordinary values
            s.s1 = testdata::uniform(c1, -2, 2, rng());
            s.s2 = testdata::uniform(c2, -2, 2, rng());
            s.s1[rng() % c1] = testdata::kNaN;
            if (trial % 2 == 0) s.s2[rng() % c2] = testdata::kNaN;
            break;
        }
        expectSameAsReference(s);
    }
    // Infinities and subnormals among the features.
    Sequences s = uniformPair(2, 30, 25, -1, 1, 77);
    s.s1[7] = testdata::kInf;
    s.s2[11] = -testdata::kInf;
    s.s1[30] = testdata::kSubnormal;
    // The square, about 1e600, is beyond double as well as single but still finite in the 80-bit
    // format.
    s.s2[3] = 1e300;
    expectSameAsReference(s);
}

TEST(DtwKernel, UnreachableEndLeavesUnvisitedEntriesZero)
{
    // A path reaches (N, M) only when N <= 2M - 2 and M <= 2N - 2.
    const int pairs[][2] = {{5, 3}, {3, 5}, {7, 4}, {4, 7}, {40, 12}, {12, 40}, {33, 17}};
    for (const auto& nm : pairs) {
        const Sequences s = uniformPair(3, nm[0], nm[1], -1, 1, std::uint32_t(nm[0] * 100 + nm[1]));
        expectSameAsReference(s);
        EXPECT_EQ(kernel(s).cost, double(FLT_MAX));
    }
    const Alignment a = kernel(fromValues(1, {0, 1, 2, 3, 4}, {0, 1, 2}));
    EXPECT_EQ(a.cost, 3.4028234663852886e38);
    EXPECT_EQ(a.p1, (Path{0, 0, 1, 2, 3}));
    EXPECT_EQ(a.p2, (Path{3, 4, 5}));
}

TEST(DtwKernel, DocumentedExamples)
{
    struct Case {
        Sequences s;
        double cost;
        Path p1;
        Path p2;
    } cases[] = {
        {fromValues(1, {0, 1, 2, 3}, {0, 1, 3}), 1.0, {1, 2, 3, 3}, {1, 2, 3}},
        // c1 = c3 = 2 below c2 = 3 at (5, 5): the diagonal wins the tie.
        {fromValues(1, {0, 0, 0, 1, 0}, {0, 0, 1, 0, 1}), 3.0, iota(5), iota(5)},
        {Sequences{0, 4, 5, {}, {}}, 0.0, {1, 2, 3, 5}, {1, 2, 3, 3, 4}},
        {fromValues(2, {1, 2, 3, 4}, {0, 2, 3, 5}), 2.0, {1, 2}, {1, 2}},
        {fromValues(2, {0.5, 0, 0.25, 0}, {0, 0, 0, 0}), double(0.25f + 0.0625f), {1, 2}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "K=" << c.s.k << " N=" << c.s.n << " M=" << c.s.m);
        const Alignment a = kernel(c.s);
        EXPECT_EQ(a.cost, c.cost);
        EXPECT_EQ(a.p1, c.p1);
        EXPECT_EQ(a.p2, c.p2);
        expectSameAsReference(c.s);
    }
}

TEST(DtwKernel, DistancesRoundInTheExtendedFormat)
{
    // The difference is rounded to single before it is squared. In the first case 1 + 2^-23
    // squares to 1 + 2^-22 + 2^-46, which rounds to the expected 1 + 2^-22; a difference rounded
    // to 1 would give 1.
    const double tieOf1 = 1.0 + std::ldexp(1.0, -24);  // halfway between two singles
    struct Case {
        Sequences s;
        double distance;
    } cases[] = {
        // The difference 1 + 2^-24 + 2^-60 is kept in extended and rounds up to 1 + 2^-23; a
        // double difference would sit on the tie and round to 1.
        {fromValues(1, {tieOf1, 0}, {-std::ldexp(1.0, -60), 0}), 1.0f + std::ldexp(1.0f, -22)},
        // (1 + 2^-12)^2 is a tie of singles; the extended sum keeps the 2^-60 that tips it up.
        {fromValues(2, {1.0 + std::ldexp(1.0, -12), std::ldexp(1.0, -30), 0, 0}, {0, 0, 0, 0}),
         1.0f + std::ldexp(1.0f, -11) + std::ldexp(1.0f, -23)},
        // A square beyond the single range is an infinity.
        {fromValues(1, {2e19, 0}, {0, 0}), testdata::kInf},
    };
    for (const Case& c : cases) {
        // In each case the second frames are zero on both sides and add nothing along the
        // diagonal, so the cost is the distance of the first pair alone.
        EXPECT_EQ(kernel(c.s).cost, c.distance);
        expectSameAsReference(c.s);
    }
}

TEST(DtwKernel, IdenticalSequencesAlignOnTheDiagonal)
{
    // Repeated frames make slanted moves as cheap as the diagonal; every tie goes diagonal.
    std::vector<double> frames;
    const double values[] = {1, 1, 1, 2, 2, 0, 0, 0, 0, 3, 1, 1};
    for (double v : values) {
        frames.insert(frames.end(), {v, -v, 0.5 * v});
    }
    const Sequences s = fromValues(3, frames, frames);
    const Alignment a = kernel(s);
    EXPECT_EQ(a.cost, 0.0);
    // The comparison above also accepts -0.0, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(a.cost));
    EXPECT_EQ(a.p1, iota(12));
    EXPECT_EQ(a.p2, iota(12));
    expectSameAsReference(s);
}

TEST(DtwKernel, NullPathPointersStillGiveTheCost)
{
    const Sequences s = uniformPair(4, 20, 26, -1, 1, 3);
    const double want = kernel(s).cost;
    std::int16_t* p2 = nullptr;
    // Either path can be left out on its own, and the cost must not change with it.
    EXPECT_EQ(mexsig::timeWarp(s.s1.data(), s.n, s.s2.data(), s.m, s.k, nullptr, &p2), want);
    ASSERT_NE(p2, nullptr);
    std::free(p2);
    EXPECT_EQ(mexsig::timeWarp(s.s1.data(), s.n, s.s2.data(), s.m, s.k, nullptr, nullptr), want);
}

using failingAlloc::allocationsLeft;
using failingAlloc::failAfter;

TEST(DtwKernel, FailedAllocationOrCountsOutOfRangeStoreNothing)
{
    const Sequences s = uniformPair(2, 9, 8, -1, 1, 4);
    // The path pointers start at this array, so a store by a failing call shows up as a changed
    // address.
    std::int16_t sentinel[1] = {7};
    for (int allowed = 0; allowed < 3; ++allowed) {
        allocationsLeft = allowed;
        mexsig::dtwAllocate = failAfter;
        std::int16_t* p1 = sentinel;
        std::int16_t* p2 = sentinel;
        const double cost = mexsig::timeWarp(s.s1.data(), s.n, s.s2.data(), s.m, s.k, &p1, &p2);
        mexsig::dtwAllocate = std::malloc;
        EXPECT_EQ(cost, 0.0);
        EXPECT_EQ(p1, sentinel);
        EXPECT_EQ(p2, sentinel);
    }
    // Long enough for 32768 frames at K = 1, so a count that slipped through the checks would
    // still read inside the buffer.
    const std::vector<double> data(4 * 32768, 1.0);
    const int counts[][3] = {{1, 5, 1}, {5, 1, 1}, {0, 0, 1}, {-3, 4, 1}, {4, 4, -1},
                             {32768, 4, 1}, {4, 32768, 1}};
    for (const auto& c : counts) {
        std::int16_t* p1 = sentinel;
        std::int16_t* p2 = sentinel;
        EXPECT_EQ(mexsig::timeWarp(data.data(), c[0], data.data(), c[1], c[2], &p1, &p2), 0.0);
        EXPECT_EQ(p1, sentinel);
        EXPECT_EQ(p2, sentinel);
    }
}

// Sums every request and is not reduced when a block is freed, so it bounds the total taken and
// not just the peak.
std::size_t bytesTaken = 0;

void* countBytes(std::size_t bytes)
{
    bytesTaken += bytes;
    return std::malloc(bytes);
}

TEST(DtwKernel, HeapGrowsByAQuarterBytePerCell)
{
    for (int frames : {600, 2000}) {
        const Sequences s = uniformPair(1, frames, frames + 3, -1, 1, 6);
        bytesTaken = 0;
        mexsig::dtwAllocate = countBytes;
        const Alignment a = kernel(s);
        mexsig::dtwAllocate = std::malloc;
        const double cells = double(s.n) * double(s.m);
        // For 600 x 603 frames the bound is 0.25 * 361800 + 30 * 1203 = 126540 bytes, while a full
        // matrix of singles would take 1447200. The second size shows that the growth per cell
        // stays within two bits.
        EXPECT_LE(double(bytesTaken), 0.25 * cells + 30.0 * (s.n + s.m)) << frames;
        // A kernel that gave up early would also take few bytes; a full path shows that the
        // alignment was really made.
        EXPECT_EQ(a.p1.size(), std::size_t(s.n));
    }
}

TEST(DtwKernel, LargestFrameNumbersFitThePaths)
{
    const Sequences s = uniformPair(1, 32767, 3, 0, 1, 8);
    const Alignment a = kernel(s);
    // With 32767 against 3 frames the end cannot be reached, yet the last entries still name the
    // end pair (32767, 3), the largest number a path entry can hold.
    EXPECT_EQ(a.p1[32766], 3);
    EXPECT_EQ(a.p2[2], 32767);
    expectSameAsReference(s);
    const Sequences t = uniformPair(1, 3, 32767, 0, 1, 9);
    EXPECT_EQ(kernel(t).p1[2], 32767);
    expectSameAsReference(t);
}

}  // namespace
