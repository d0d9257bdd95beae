// Every lane type, thread count and tile shape of the alignment against the extended path (and,
// where long double is the 80-bit format, the full-matrix reference), on data aimed at the edges
// of the certificates. Included by each kernel test build so that every extended-format
// implementation runs it.
#pragma once

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <set>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dtw.hpp"
#include "pathfit_reference.hpp"
#include "testdata.hpp"

namespace {

struct Result {
    double cost = -1.0;
    std::vector<std::int16_t> p1;
    std::vector<std::int16_t> p2;
};

struct Pair {
    std::string name;
    int k;
    int n;
    int m;
    std::vector<double> s1;
    std::vector<double> s2;
};

Result alignWith(const Pair& s, const mexsig::DtwOptions& options)
{
    std::int16_t* p1 = nullptr;
    std::int16_t* p2 = nullptr;
    Result r;
    r.cost = mexsig::timeWarpWith(s.s1.data(), s.n, s.s2.data(), s.m, s.k, &p1, &p2, options);
    if (p1 != nullptr && p2 != nullptr) {
        r.p1.assign(p1, p1 + s.n);
        r.p2.assign(p2, p2 + s.m);
    }
    std::free(p1);
    std::free(p2);
    return r;
}

Result referenceOf(const Pair& s)
{
    std::int16_t* p1 = nullptr;
    std::int16_t* p2 = nullptr;
    Result r;
    r.cost = reference::pathfit(s.s1.data(), s.n, s.s2.data(), s.m, s.k, &p1, &p2);
    r.p1.assign(p1, p1 + s.n);
    r.p2.assign(p2, p2 + s.m);
    std::free(p1);
    std::free(p2);
    return r;
}

void expectSame(const Result& got, const Result& want)
{
    EXPECT_TRUE(testdata::sameBits(got.cost, want.cost)) << got.cost << " vs " << want.cost;
    EXPECT_EQ(got.p1, want.p1);
    EXPECT_EQ(got.p2, want.p2);
}

const char* laneName(mexsig::DtwLanes lanes)
{
    switch (lanes) {
    case mexsig::DtwLanes::Exact: return "exact";
    case mexsig::DtwLanes::Portable: return "portable";
    case mexsig::DtwLanes::Avx2: return "avx2";
    case mexsig::DtwLanes::Avx512: return "avx512";
    default: return "best";
    }
}

// The lane types of this CPU; the others are named once on stdout as skipped.
std::vector<mexsig::DtwLanes> lanesHere()
{
    static bool told = false;
    std::vector<mexsig::DtwLanes> here;
    for (auto lanes : {mexsig::DtwLanes::Portable, mexsig::DtwLanes::Avx2, mexsig::DtwLanes::Avx512}) {
        if (mexsig::dtwLanesAvailable(lanes)) {
            here.push_back(lanes);
        } else if (!told) {
            std::printf("[ SKIPPED  ] lane type %s: not on this CPU or target\n", laneName(lanes));
        }
    }
    told = true;
    return here;
}

// The pair on every lane type, with one thread and whole rows, against the extended path and the
// reference.
void expectEveryLaneType(const Pair& s)
{
    SCOPED_TRACE(s.name + " K=" + std::to_string(s.k) + " N=" + std::to_string(s.n) +
                 " M=" + std::to_string(s.m));
    mexsig::DtwOptions exact;
    exact.lanes = mexsig::DtwLanes::Exact;
    exact.threads = 1;
    const Result want = alignWith(s, exact);
    if (LDBL_MANT_DIG == 64) {
        expectSame(want, referenceOf(s));
    }
    for (auto lanes : lanesHere()) {
        SCOPED_TRACE(laneName(lanes));
        mexsig::DtwOptions o;
        o.lanes = lanes;
        o.threads = 1;
        expectSame(alignWith(s, o), want);
    }
}

double singleMidpoint(std::mt19937_64& rng)
{
    // Halfway between two neighbouring singles, anywhere from 2^-40 to 2^40.
    std::uniform_int_distribution<int> e(-40, 40);
    const float f = std::ldexp(float(1 + rng() % 0x7FFFFF) / float(0x800000) + 1.0f, e(rng));
    const float next = std::nextafter(f, INFINITY);
    return (double(f) + double(next)) / 2;
}

std::vector<double> draw(std::size_t count, const std::function<double(std::mt19937_64&)>& value,
                         std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::vector<double> v(count);
    for (double& x : v) {
        x = value(rng);
    }
    return v;
}

Pair makePair(std::string name, int k, int n, int m,
              const std::function<double(std::mt19937_64&)>& a,
              const std::function<double(std::mt19937_64&)>& b, std::uint64_t seed)
{
    return {std::move(name), k, n, m, draw(std::size_t(k) * n, a, seed),
            draw(std::size_t(k) * m, b, seed + 1)};
}

// Data at each certificate's edge, and data that defeats the certificates outright.
std::vector<Pair> hardPairs()
{
    using R = std::mt19937_64;
    const auto uniform = [](R& r) { return std::uniform_real_distribution<double>(-1, 1)(r); };
    const auto midpoint = [](R& r) { return singleMidpoint(r) * (r() % 2 ? 1 : -1); };
    // Zero or a nudge far below a single's unit: the difference lands on a midpoint or just off
    // it, where the extended rounding decides.
    const auto nudge = [](R& r) {
        const int choice = int(r() % 4);
        return choice == 0 ? 0.0 : std::ldexp(choice == 1 ? 1.0 : -1.0, -60 - int(r() % 20));
    };
    // Squares whose sum sits on or near a single rounding boundary: 1 + 2^-12 squares to a
    // midpoint, and a tiny second component tips it.
    const auto tieSquare = [](R& r) {
        return r() % 2 ? 1.0 + std::ldexp(1.0, -12) * double(1 + r() % 3)
                       : std::ldexp(double(r() % 5), -30 - int(r() % 10));
    };
    const auto billion = [](R& r) { return 1e9 + double(r() % 7); };
    const auto wide = [](R& r) {
        return std::pow(10.0, std::uniform_real_distribution<double>(-20, 19)(r)) *
               (r() % 2 ? 1 : -1);
    };
    const auto smallInt = [](R& r) { return double(r() % 3); };
    const auto special = [](R& r) {
        switch (r() % 16) {
        case 0: return testdata::kNaN;
        case 1: return testdata::kInf;
        case 2: return -testdata::kInf;
        case 3: return testdata::kSubnormal;
        case 4: return 1e-310;
        default: return std::uniform_real_distribution<double>(-2, 2)(r);
        }
    };
    // NaNs whose payload fills the significand, of either sign: rounding by the bits must not
    // carry them over into a zero.
    const auto fullNaN = [](R& r) {
        const std::uint64_t bits = r() % 2 ? 0x7FFFFFFFFFFFFFFFu : 0xFFFFFFFFFFFFFFFFu;
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return r() % 64 == 0 ? v : std::uniform_real_distribution<double>(-2, 2)(r);
    };
    const auto huge = [](R& r) { return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(r), 31 + int(r() % 3)); };
    const auto nearTop = [](R& r) { return std::ldexp(std::uniform_real_distribution<double>(0.5, 1)(r), 60); };
    const auto tiny = [](R& r) { return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(r), -64 - int(r() % 12)); };

    std::vector<Pair> pairs = {
        makePair("uniform", 13, 61, 57, uniform, uniform, 1),
        makePair("uniform-k1", 1, 70, 83, uniform, uniform, 3),
        makePair("no-components", 0, 40, 45, uniform, uniform, 5),
        makePair("midpoint-differences", 3, 45, 50, midpoint, nudge, 7),
        makePair("midpoint-differences-k1", 1, 64, 64, midpoint, nudge, 9),
        makePair("squares-on-boundaries", 2, 40, 44, tieSquare, nudge, 11),
        makePair("integers-near-1e9", 4, 52, 47, billion, billion, 13),
        makePair("wide-exponents", 3, 44, 49, wide, wide, 15),
        makePair("ties", 1, 60, 58, smallInt, smallInt, 17),
        makePair("ties-k2", 2, 33, 37, smallInt, smallInt, 19),
        makePair("special-values", 2, 41, 39, special, special, 21),
        makePair("nan-payloads", 2, 70, 66, fullNaN, fullNaN, 22),
        // Distances beyond 2^63 beside unreached cells.
        makePair("huge-distances", 1, 50, 30, huge, uniform, 23),
        // Costs that overflow the single range on the way to the end.
        makePair("costs-overflowing", 2, 40, 42, nearTop, uniform, 25),
        // Distances far below the costs they are added to, and in the single subnormal range.
        makePair("tiny-distances", 3, 45, 41, tiny, tiny, 27),
        makePair("mostly-unreached", 2, 90, 47, uniform, uniform, 29),
        makePair("unreachable-end", 2, 70, 20, uniform, uniform, 31),
        makePair("single-features", 13, 120, 110, [](R& r) { return double(float(std::uniform_real_distribution<double>(-1, 1)(r))); },
                 [](R& r) { return double(float(std::uniform_real_distribution<double>(-1, 1)(r))); }, 37),
    };
    // Mixed: ordinary data with a few features at a midpoint.
    Pair mixed = makePair("mixed-midpoints", 5, 48, 52, uniform, uniform, 33);
    std::mt19937_64 rng(35);
    for (int t = 0; t < 60; ++t) {
        const std::size_t at = rng() % mixed.s2.size();
        mixed.s1[at % mixed.s1.size()] = singleMidpoint(rng);
        mixed.s2[at] = 0.0;
    }
    pairs.push_back(mixed);
    return pairs;
}

// The lane pieces alone, cell by cell: every cell they certify must hold the extended result
// bit for bit. Whole alignments hide a wrong last bit in a small component; this does not.
struct LanePiece {
    mexsig::DtwLanes lanes;
    bool robust;
    std::size_t width;
    mexsig::DistanceCells distance;
    mexsig::CostCells cost;
    mexsig::CostCells unnotedCost;
    mexsig::CostCells wholeRowCost;
    mexsig::CostCells aboveSmallCost;
};

std::vector<LanePiece> piecesHere()
{
    std::vector<LanePiece> pieces;
    for (auto lanes : lanesHere()) {
        const auto rows = mexsig::laneRows(lanes);
        pieces.push_back({lanes, false, rows.width, rows.distance, rows.cost, rows.unnotedCost,
                          rows.wholeRowCost, rows.aboveSmallCost});
        pieces.push_back({lanes, true, rows.width, rows.robustDistance, rows.cost,
                          rows.unnotedCost, rows.wholeRowCost, rows.aboveSmallCost});
    }
    return pieces;
}

std::vector<bool> certifiedCells(const int* fails, std::size_t failed, std::size_t count)
{
    std::vector<bool> ok(count, true);
    for (std::size_t f = 0; f < failed; ++f) {
        ok[static_cast<std::size_t>(fails[f])] = false;
    }
    return ok;
}

std::uint32_t bitsOf(float f)
{
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// The range a piece reports must hold what it stored in the cells it certified (the caller notes
// the others as it redoes them); it may be wider.
void expectRangeOf(const mexsig::SingleRange& got, const float* stored, const std::vector<bool>& ok,
                   std::size_t count)
{
    mexsig::SingleRange want;
    for (std::size_t x = 0; x < count; ++x) {
        if (ok[x]) want.take(bitsOf(stored[x]));
    }
    EXPECT_LE(got.lo, want.lo);
    EXPECT_GE(got.hi, want.hi);
}

// Distances of one frame against `count` frames; returns the share of cells left uncertified.
double checkDistances(const LanePiece& piece, const std::vector<double>& frame,
                      const std::vector<double>& others, std::size_t count)
{
    const std::size_t k = frame.size();
    std::vector<double> transposed(k * count);
    for (std::size_t x = 0; x < count; ++x) {
        for (std::size_t c = 0; c < k; ++c) {
            transposed[c * count + x] = others[x * k + c];
        }
    }
    std::vector<float> out(count + 8);
    std::vector<int> fails(count);
    bool tame = true;
    mexsig::SingleRange range;
    const std::size_t failed = piece.distance(frame.data(), transposed.data(), count, k, count,
                                              out.data(), fails.data(), &tame, &range);
    bool wantTame = true;
    const std::vector<bool> ok = certifiedCells(fails.data(), failed, count);
    expectRangeOf(range, out.data(), ok, count - count % piece.width);
    // Only whole lane groups are done; the caller finishes a tail.
    for (std::size_t x = 0; x < count - count % piece.width; ++x) {
        if (ok[x]) {
            const float want = mexsig::frameDistance(frame.data(), others.data() + x * k, k);
            EXPECT_TRUE(bitsOf(out[x]) == bitsOf(want) || (std::isnan(out[x]) && std::isnan(want)))
                << laneName(piece.lanes) << (piece.robust ? " robust" : "") << " cell " << x
                << ": " << out[x] << " vs " << want;
        }
        // Tame promises every distance at most 2^63; it may be cautious, never wrong.
        wantTame = wantTame && out[x] <= std::ldexp(1.0f, 63);
    }
    if (tame) {
        EXPECT_TRUE(wantTame) << laneName(piece.lanes);
    }
    return double(failed) / double(count);
}

TEST(DtwLanes, CertifiedDistancesAreTheExtendedOnes)
{
    using R = std::mt19937_64;
    struct Case {
        const char* name;
        std::size_t k;
        std::function<double(R&)> a;
        std::function<double(R&)> b;
        double mostFailing;  // ordinary data must mostly pass, or the lanes are pointless
    };
    const auto uniform = [](R& r) { return std::uniform_real_distribution<double>(-1, 1)(r); };
    // Differences on a single midpoint in double, off it in extended: one exponent range, so that
    // a wrong rounding shows in the sum.
    const auto midpoint = [](R& r) {
        const float f = std::ldexp(float(1 + r() % 0x7FFFFF) / float(0x800000) + 1.0f,
                                   -8 + int(r() % 10));
        return (double(f) + double(std::nextafter(f, INFINITY))) / 2;
    };
    const auto nudge = [](R& r) {
        const int c = int(r() % 3);
        return c == 0 ? 0.0 : std::ldexp(c == 1 ? 1.0 : -1.0, -62);
    };
    // 1 + 2^-12 squares to a single midpoint; the 2^-31 component's square tips it in extended
    // and is lost in double.
    const auto tieSquare = [](R& r) {
        return r() % 2 ? 1.0 + std::ldexp(1.0, -12) : std::ldexp(double(r() % 3), -31);
    };
    const auto zeroOrTiny = [](R& r) { return r() % 2 ? 0.0 : std::ldexp(1.0, -70 - int(r() % 90)); };
    const auto subnormalDiffs = [](R& r) { return std::ldexp(double(r() % 64), -140 - int(r() % 20)); };
    const auto billion = [](R& r) { return 1e9 + double(r() % 9); };
    const auto wide = [](R& r) {
        return std::pow(10.0, std::uniform_real_distribution<double>(-20, 19)(r)) * (r() % 2 ? 1 : -1);
    };
    const auto overflowing = [](R& r) { return std::ldexp(1.0 + double(r() % 16) / 16, 63 + int(r() % 2)); };
    const auto special = [](R& r) {
        switch (r() % 8) {
        case 0: return testdata::kNaN;
        case 1: return testdata::kInf;
        case 2: return -testdata::kInf;
        case 3: return testdata::kSubnormal;
        default: return std::uniform_real_distribution<double>(-2, 2)(r);
        }
    };
    // Rounded on the bits, these carry into the exponent: infinity, as in extended.
    const auto nearLargest = [](R& r) {
        const std::uint64_t bits = 0x7FEFFFFFFFFFFFFFull - r() % (1u << 20);
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return r() % 2 ? v : -v;
    };
    const auto singleFeature = [](R& r) {
        return double(float(std::uniform_real_distribution<double>(-1, 1)(r)) * (1 + r() % 2));
    };
    const Case cases[] = {
        {"uniform-k13", 13, uniform, uniform, 0.01},
        {"uniform-k1", 1, uniform, uniform, 0.01},
        {"midpoint-k1", 1, midpoint, nudge, 1.0},
        {"midpoint-k4", 4, midpoint, nudge, 1.0},
        {"midpoint-swapped", 2, nudge, midpoint, 1.0},
        {"tie-squares", 2, tieSquare, zeroOrTiny, 1.0},
        {"tie-squares-k5", 5, tieSquare, zeroOrTiny, 1.0},
        {"tiny-differences", 3, zeroOrTiny, zeroOrTiny, 1.0},
        {"single-subnormal-differences", 2, subnormalDiffs, zeroOrTiny, 1.0},
        {"integers-near-1e9", 6, billion, billion, 1.0},
        {"wide", 3, wide, wide, 1.0},
        {"overflowing-squares", 2, overflowing, uniform, 1.0},
        {"special", 3, special, special, 1.0},
        // One component takes a shorter path: only ties and NaNs fail there.
        {"special-k1", 1, special, special, 1.0},
        {"tiny-differences-k1", 1, zeroOrTiny, zeroOrTiny, 1.0},
        {"single-subnormal-differences-k1", 1, subnormalDiffs, zeroOrTiny, 1.0},
        {"wide-k1", 1, wide, wide, 1.0},
        {"near-the-largest-double-k1", 1, nearLargest, zeroOrTiny, 1.0},
        // Features that were singles: many differences land on midpoints, exactly; the robust
        // certificate passes them.
        {"single-features", 13, singleFeature, singleFeature, 1.0},
    };
    for (const LanePiece& piece : piecesHere()) {
        R rng(71);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::size_t count = 400 + piece.width * 3;
            double worst = 0;
            for (int frameNo = 0; frameNo < 20; ++frameNo) {
                std::vector<double> frame(c.k);
                for (double& v : frame) v = c.a(rng);
                std::vector<double> others(c.k * count);
                for (double& v : others) v = c.b(rng);
                worst = std::max(worst, checkDistances(piece, frame, others, count));
            }
            const bool robustPasses = piece.robust && std::string(c.name) == "single-features";
            EXPECT_LE(worst, robustPasses ? 0.01 : c.mostFailing) << laneName(piece.lanes);
        }
    }
}

// Five squares whose double sum stops one unit below a single midpoint while the exact sum
// (and so the extended one) passes it: the double rounds down, the extended up. Found by search:
// f1^2 just under a midpoint, f2^2 closing the gap to within 0.51..0.89 units, three squares of
// 0.45 units that the double drops and the extended keeps.
std::vector<double> pileUpToMidpoint()
{
    const double unit = std::ldexp(1.0, -52);
    const float f3 = float(std::sqrt(0.45) * std::ldexp(1.0, -26));
    for (std::uint32_t m = 1; m < (1u << 20); ++m) {
        const float f1 = 1.0f + std::ldexp(float(m), -23);
        const double q1 = double(f1) * double(f1);
        // The midpoint above q1: an odd multiple of 2^-24 past 1.
        const double above = std::floor((q1 - 1.0) / std::ldexp(1.0, -24));
        double mid = 1.0 + std::ldexp(std::fmod(above, 2.0) == 1.0 ? above : above + 1.0, -24);
        if (mid <= q1) {
            mid += std::ldexp(1.0, -23);
        }
        const double gap = mid - q1;
        const float f2 = float(std::sqrt(gap - 0.7 * unit));
        const double w = (gap - double(f2) * double(f2)) / unit;
        if (w > 0.51 && w < 0.89) {
            return {double(f1), double(f2), double(f3), double(f3), double(f3)};
        }
    }
    return {};
}

TEST(DtwLanes, SumsThatErrTowardsAMidpointAreNotCertified)
{
    const std::vector<double> base = pileUpToMidpoint();
    ASSERT_EQ(base.size(), 5u);
    for (const LanePiece& piece : piecesHere()) {
        for (int scale : {0, 60, -55}) {
            SCOPED_TRACE(testing::Message() << laneName(piece.lanes) << " scale 2^" << scale);
            std::vector<double> frame(5);
            for (std::size_t c = 0; c < 5; ++c) frame[c] = std::ldexp(base[c], scale);
            const std::size_t count = 3 * piece.width + 1;
            const std::vector<double> zeros(5 * count, 0.0);
            checkDistances(piece, frame, zeros, count);
            // The double and extended sums do round apart here, or this shows nothing.
            const float lanes = float(double(frame[0]) * frame[0] + double(frame[1]) * frame[1] +
                                      double(frame[2]) * frame[2] + double(frame[3]) * frame[3] +
                                      double(frame[4]) * frame[4]);
            EXPECT_NE(bitsOf(lanes), bitsOf(mexsig::frameDistance(frame.data(), zeros.data(), 5)));
        }
    }
}

TEST(DtwLanes, TameDistancesStayAtOrBelow2To63)
{
    const float big = std::ldexp(1.0f, 63);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        std::vector<float> row;
        bool tame;
    } cases[] = {
        {{0.0f, 1.0f, big}, true},
        {{0.0f, std::nextafter(big, INFINITY)}, false},
        {{1.0f, nan}, false},
        {{-nan, 1.0f}, false},
        {{std::numeric_limits<float>::infinity()}, false},
        {{}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mexsig::tame(c.row.data(), c.row.size()), c.tame);
    }
}

// One tile row of costs from given rows above; every certified cell must match costCell.
TEST(DtwLanes, CertifiedCostsAreTheExtendedOnes)
{
    using R = std::mt19937_64;
    const float top = FLT_MAX;
    struct Case {
        const char* name;
        std::function<float(R&)> cost;
        std::function<float(R&)> distance;
        bool tameDistances;
        double mostFailing;
    };
    const auto ordinaryCost = [](R& r) { return float(std::uniform_real_distribution<double>(0, 1000)(r)); };
    const auto ordinaryDistance = [](R& r) { return float(std::uniform_real_distribution<double>(0, 4)(r)); };
    // Now and then a distance too small to add exactly to the costs.
    const auto someTiny = [](R& r) {
        return r() % 64 ? float(std::uniform_real_distribution<double>(0, 4)(r))
                        : std::ldexp(float(1 + r() % 0xFFFFFF), -60);
    };
    const auto mostlyUnreached = [top](R& r) { return r() % 4 ? top : float(r() % 1000); };
    const auto intTies = [](R& r) { return float(r() % 4); };
    // Costs and distances far apart: the sums round in double, often to the same single.
    const auto spreadCost = [](R& r) { return std::ldexp(float(1 + r() % 0xFFFFFF), int(r() % 30)); };
    const auto spreadDistance = [](R& r) { return std::ldexp(float(1 + r() % 0xFFFF), -int(r() % 40)); };
    const auto nearTop = [top](R& r) {
        return r() % 3 == 0 ? top : std::nextafter(top, 0.0f) - float(r() % 4) * std::ldexp(1.0f, 104);
    };
    const auto bigDistance = [](R& r) { return r() % 2 ? std::ldexp(1.0f, 63) : std::ldexp(1.0f, 63 + int(r() % 40)); };
    const auto special = [](R& r) {
        switch (r() % 8) {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return std::numeric_limits<float>::infinity();
        case 2: return std::numeric_limits<float>::denorm_min();
        default: return float(r() % 5);
        }
    };
    const Case cases[] = {
        {"ordinary", ordinaryCost, ordinaryDistance, true, 0.01},
        {"some-tiny", ordinaryCost, someTiny, true, 0.1},
        {"unreached", mostlyUnreached, ordinaryDistance, true, 0.01},
        {"unreached-untamed", mostlyUnreached, bigDistance, false, 1.0},
        {"unreached-at-2^63", mostlyUnreached, bigDistance, true, 1.0},
        {"ties", intTies, intTies, true, 0.01},
        {"spread", spreadCost, spreadDistance, true, 1.0},
        {"near-the-top", nearTop, bigDistance, false, 1.0},
        {"special", special, special, false, 1.0},
    };
    // Cases whose rows must (mostly) pass the whole-row test, or the test on the costs alone, so
    // that those pieces get checked.
    const std::set<std::string> wholeRows = {"ordinary", "unreached", "ties"};
    const std::set<std::string> aboveSmallRows = {"some-tiny"};
    for (const LanePiece& piece : piecesHere()) {
        if (piece.robust) {
            continue;  // the same cost piece
        }
        R rng(91);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << laneName(piece.lanes) << " " << c.name);
            const std::size_t count = 512;
            std::vector<float> g2(count + 10), g1(count + 10), dPrev(count + 10), d(count + 10);
            double worst = 0;
            int exactRows = 0;
            int aboveSmall = 0;
            for (int trial = 0; trial < 20; ++trial) {
                for (auto* row : {&g2, &g1}) {
                    for (float& v : *row) v = c.cost(rng);
                }
                for (auto* row : {&dPrev, &d}) {
                    for (float& v : *row) v = c.distance(rng);
                }
                if (c.name == std::string("unreached-at-2^63")) {
                    for (float& v : d) v = std::min(v, std::ldexp(1.0f, 63));
                    for (float& v : dPrev) v = std::min(v, std::ldexp(1.0f, 63));
                }
                const float* a = g2.data() + 2;
                const float* b = g1.data() + 2;
                const float* up = dPrev.data() + 2;
                const float* here = d.data() + 2;
                std::vector<float> out(count + 8);
                std::vector<std::uint8_t> codes(count / 4 + 2);
                std::vector<int> fails(count);
                const float unreached = c.tameDistances ? top : std::numeric_limits<float>::quiet_NaN();
                mexsig::SingleRange range;
                const std::size_t failed = piece.cost(a, b, up, here, count, unreached, 0.0f,
                                                      out.data(), codes.data(), fails.data(), &range);
                const std::vector<bool> certified = certifiedCells(fails.data(), failed, count);
                expectRangeOf(range, out.data(), certified, count);
                const auto expectExtended = [&](const std::vector<bool>& ok) {
                    for (std::size_t x = 0; x < count; ++x) {
                        if (!ok[x]) continue;
                        const mexsig::CostCell want = mexsig::costCell(a, b, up, here, std::ptrdiff_t(x));
                        const unsigned code = (codes[x >> 2] >> (2 * (x & 3))) & 3u;
                        EXPECT_EQ(bitsOf(out[x]), bitsOf(want.cost)) << x << ": " << out[x] << " vs " << want.cost;
                        EXPECT_EQ(code, want.code) << x;
                    }
                };
                expectExtended(certified);
                worst = std::max(worst, double(failed) / double(count));
                // Without noting the range, the same cells, codes and failures.
                {
                    std::vector<float> out2(count + 8);
                    std::vector<std::uint8_t> codes2(codes.size());
                    std::vector<int> fails2(count);
                    mexsig::SingleRange untouched;
                    EXPECT_EQ(piece.unnotedCost(a, b, up, here, count, unreached, 0.0f, out2.data(),
                                                codes2.data(), fails2.data(), &untouched),
                              failed);
                    EXPECT_EQ(std::memcmp(out.data(), out2.data(), count * sizeof(float)), 0);
                    EXPECT_EQ(codes, codes2);
                    EXPECT_TRUE(std::equal(fails.begin(), fails.begin() + long(failed), fails2.begin()));
                }

                // The pieces that test less, where the row's terms allow them.
                mexsig::SingleRange costs;
                mexsig::SingleRange distances;
                for (std::ptrdiff_t x = -2; x < std::ptrdiff_t(count); ++x) {
                    costs.take(bitsOf(a[x]));
                    costs.take(bitsOf(b[x]));
                    distances.take(bitsOf(up[x]));
                    distances.take(bitsOf(here[x]));
                }
                mexsig::SingleRange terms = costs;
                terms.merge(distances);
                const float small = mexsig::smallestExactTerm(terms.hi);
                if (unreached != top || !mexsig::termsAtLeast(costs.lo, small)) {
                    continue;
                }
                mexsig::SingleRange lessRange;
                if (mexsig::rowSumsExact(terms)) {
                    ++exactRows;
                    EXPECT_EQ(piece.wholeRowCost(a, b, up, here, count, unreached, small, out.data(),
                                                 codes.data(), fails.data(), &lessRange), 0u);
                    expectRangeOf(lessRange, out.data(), std::vector<bool>(count, true), count);
                    expectExtended(std::vector<bool>(count, true));
                } else {
                    ++aboveSmall;
                    const std::size_t notSmall =
                        piece.aboveSmallCost(a, b, up, here, count, unreached, small, out.data(),
                                             codes.data(), fails.data(), &lessRange);
                    const std::vector<bool> ok = certifiedCells(fails.data(), notSmall, count);
                    expectRangeOf(lessRange, out.data(), ok, count);
                    expectExtended(ok);
                    EXPECT_LE(double(notSmall) / double(count), c.mostFailing);
                }
            }
            EXPECT_LE(worst, c.mostFailing);
            if (wholeRows.count(c.name) != 0) {
                EXPECT_GE(exactRows, 10);
            }
            if (aboveSmallRows.count(c.name) != 0) {
                EXPECT_GE(aboveSmall, 10);
            }
        }
    }
}

// The whole-row test at its edges: three times the greatest term (FLT_MAX left out) against
// 2^53 units of the least one that is not zero.
TEST(DtwLanes, WholeRowSumsTestAtItsEdges)
{
    const auto range = [](float lo, float hi) {
        mexsig::SingleRange r;
        r.take(bitsOf(lo));
        r.take(bitsOf(hi));
        return r;
    };
    // With 1 the least, the unit is 2^-23 and every sum below 2^30 is exact.
    const float under = std::nextafter(std::ldexp(1.0f, 30) / 3.0f, 0.0f);
    const float over = std::nextafter(under, INFINITY);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const struct {
        mexsig::SingleRange r;
        bool exact;
    } cases[] = {
        {range(1.0f, under), true},
        {range(1.0f, over), false},
        {range(1.5f, under), true},      // the unit, not the value, counts
        {range(0.0f, 0.0f), true},       // nothing but zeros
        {range(FLT_MAX, 0.0f), true},    // nothing but zeros and the unreached
        {range(FLT_MAX, 7.0f), true},
        {range(tiny, std::ldexp(1.0f, -98)), true},  // a subnormal's unit is 2^-149
        {range(tiny, std::ldexp(1.0f, -97)), false},
        {range(1.0f, inf), false},
        {range(1.0f, nan), false},
        {range(1.0f, -1.0f), false},
        {range(1.0f, std::nextafter(FLT_MAX, 0.0f)), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mexsig::rowSumsExact(c.r), c.exact) << c.r.lo << " " << c.r.hi;
    }

    // A row the test must turn down: 2^31 + 128 + 2^-30 rounds to 2^31 + 128 in double, a
    // single midpoint, then to 2^31 (even); extended keeps the 2^-30 and rounds up to 2^31 + 256.
    const std::size_t count = 16;
    std::vector<float> g2(count + 2, std::ldexp(1.0f, 31)), g1(count + 2, FLT_MAX);
    std::vector<float> dPrev(count + 2, 128.0f), d(count + 2, std::ldexp(1.0f, -30));
    mexsig::SingleRange terms;
    for (const auto* row : {&g2, &g1, &dPrev, &d}) {
        for (float v : *row) terms.take(bitsOf(v));
    }
    EXPECT_FALSE(mexsig::rowSumsExact(terms));
    const mexsig::CostCell want = mexsig::costCell(g2.data() + 2, g1.data() + 2, dPrev.data() + 2,
                                                   d.data() + 2, 0);
    EXPECT_EQ(want.cost, std::ldexp(1.0f, 31) + 256.0f);
    for (const LanePiece& piece : piecesHere()) {
        std::vector<float> out(count + 8);
        std::vector<std::uint8_t> codes(count / 4 + 2);
        std::vector<int> fails(count);
        mexsig::SingleRange range;
        piece.wholeRowCost(g2.data() + 2, g1.data() + 2, dPrev.data() + 2, d.data() + 2, count,
                           FLT_MAX, 0.0f, out.data(), codes.data(), fails.data(), &range);
        EXPECT_EQ(out[0], std::ldexp(1.0f, 31)) << laneName(piece.lanes) << ": double rounding";
        const std::size_t failed = piece.cost(g2.data() + 2, g1.data() + 2, dPrev.data() + 2,
                                              d.data() + 2, count, FLT_MAX, 0.0f, out.data(),
                                              codes.data(), fails.data(), &range);
        EXPECT_EQ(failed, count) << laneName(piece.lanes);
        // With the least exact term as the bar, the tiny distance sends every cell back.
        const float small = mexsig::smallestExactTerm(terms.hi);
        EXPECT_EQ(piece.aboveSmallCost(g2.data() + 2, g1.data() + 2, dPrev.data() + 2, d.data() + 2,
                                       count, FLT_MAX, small, out.data(), codes.data(),
                                       fails.data(), &range),
                  count)
            << laneName(piece.lanes);
    }
}

TEST(DtwLanes, EveryLaneTypeGivesTheExtendedBitsOnHardData)
{
    for (const Pair& s : hardPairs()) {
        expectEveryLaneType(s);
    }
}

TEST(DtwLanes, RandomShapesOnEveryLaneType)
{
    std::mt19937_64 rng(41);
    const long trials = testdata::sweepSize(300);
    for (long t = 0; t < trials; ++t) {
        const int k = int(rng() % 16);
        const int n = 2 + int(rng() % 40);
        const int m = 2 + int(rng() % 40);
        const double scale = std::ldexp(1.0, int(rng() % 80) - 40);
        const auto value = [scale](std::mt19937_64& r) {
            return r() % 8 == 0 ? double(r() % 3) * scale
                                : std::uniform_real_distribution<double>(-scale, scale)(r);
        };
        expectEveryLaneType(makePair("random", k, n, m, value, value, rng()));
    }
}

// Threads and tiles change only the order of the work.
TEST(DtwLanes, ThreadCountsAndTileShapesGiveTheSameBits)
{
    struct Shape {
        int threads;
        int rows;
        int columns;
    };
    const Shape shapes[] = {{1, 1, 4},  {2, 3, 12}, {3, 5, 20}, {7, 7, 8},
                            {2, 1, 4},  {3, 2, 36}, {7, 31, 44}, {1, 9, 16},
                            {7, 1, 4},  {7, 2, 4}};
    std::vector<Pair> pairs = hardPairs();
    pairs.resize(6);
    pairs.push_back(makePair("odd-sizes", 3, 101, 67,
                             [](std::mt19937_64& r) { return std::uniform_real_distribution<double>(-1, 1)(r); },
                             [](std::mt19937_64& r) { return std::uniform_real_distribution<double>(-1, 1)(r); }, 51));
    std::vector<mexsig::DtwLanes> lanes = lanesHere();
    lanes.push_back(mexsig::DtwLanes::Exact);
    for (const Pair& s : pairs) {
        SCOPED_TRACE(s.name);
        mexsig::DtwOptions exact;
        exact.lanes = mexsig::DtwLanes::Exact;
        exact.threads = 1;
        const Result want = alignWith(s, exact);
        for (auto lane : lanes) {
            for (const Shape& shape : shapes) {
                SCOPED_TRACE(testing::Message() << laneName(lane) << " threads=" << shape.threads
                                                << " tile=" << shape.rows << "x" << shape.columns);
                mexsig::DtwOptions o;
                o.lanes = lane;
                o.threads = shape.threads;
                o.exactThreads = true;
                o.tileRows = shape.rows;
                o.tileColumns = shape.columns;
                expectSame(alignWith(s, o), want);
            }
        }
    }
}

TEST(DtwLanes, LargeAlignmentOnManyThreads)
{
    const int n = 700;
    const int m = 650;
    Pair s = makePair("large", 13, n, m,
                      [](std::mt19937_64& r) { return std::uniform_real_distribution<double>(-1, 1)(r); },
                      [](std::mt19937_64& r) { return std::uniform_real_distribution<double>(-1, 1)(r); }, 61);
    mexsig::DtwOptions exact;
    exact.lanes = mexsig::DtwLanes::Exact;
    exact.threads = 1;
    const Result want = alignWith(s, exact);
    for (int threads : {2, 3, 7}) {
        mexsig::DtwOptions o;
        o.threads = threads;
        o.exactThreads = true;
        expectSame(alignWith(s, o), want);
    }
    std::int16_t* p1 = nullptr;
    std::int16_t* p2 = nullptr;
    const double cost = mexsig::timeWarpThreads(s.s1.data(), n, s.s2.data(), m, 13, &p1, &p2, 4);
    EXPECT_TRUE(testdata::sameBits(cost, want.cost));
    std::free(p1);
    std::free(p2);
}

std::size_t blocksLeft = 0;

void* failAfterBlocks(std::size_t bytes)
{
    if (blocksLeft == 0) {
        return nullptr;
    }
    --blocksLeft;
    return std::malloc(bytes);
}

// Every block is taken before a thread starts: a failure at any of them stores nothing, and
// (under the sanitizers and valgrind) leaks nothing.
TEST(DtwLanes, FailedAllocationOnTheThreadedPathStoresNothing)
{
    const Pair s = hardPairs()[0];
    for (std::size_t allowed = 0; allowed < 8; ++allowed) {
        mexsig::DtwOptions o;
        o.threads = 3;
        o.exactThreads = true;
        o.tileRows = 4;
        o.tileColumns = 8;
        std::int16_t sentinel[1] = {7};
        std::int16_t* p1 = sentinel;
        std::int16_t* p2 = sentinel;
        blocksLeft = allowed;
        mexsig::dtwAllocate = failAfterBlocks;
        const double cost = mexsig::timeWarpWith(s.s1.data(), s.n, s.s2.data(), s.m, s.k, &p1, &p2, o);
        mexsig::dtwAllocate = std::malloc;
        if (allowed < 5) {
            EXPECT_EQ(cost, 0.0) << allowed;
            EXPECT_EQ(p1, sentinel);
            EXPECT_EQ(p2, sentinel);
        } else {
            EXPECT_NE(p1, sentinel);
            std::free(p1);
            std::free(p2);
        }
    }
}

TEST(DtwLanes, ThreadCountFollowsTheEnvironmentCap)
{
    const int cpus = mexsig::cpusAvailable();
    EXPECT_GE(cpus, 1);
    const char* saved = std::getenv("MEXSIG_THREADS");
    const std::string keep = saved ? saved : "";
    const struct {
        const char* value;
        int want;
    } cases[] = {{"1", 1}, {"2", std::min(2, cpus)}, {"100000", cpus}, {"0", cpus},
                 {"-3", cpus}, {"two", cpus}, {"3x", cpus}, {"", cpus}};
    for (const auto& c : cases) {
        setenv("MEXSIG_THREADS", c.value, 1);
        EXPECT_EQ(mexsig::defaultThreads(), c.want) << c.value;
    }
    if (saved) {
        setenv("MEXSIG_THREADS", keep.c_str(), 1);
    } else {
        unsetenv("MEXSIG_THREADS");
    }
}

}  // namespace
