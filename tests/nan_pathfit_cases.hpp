// NaNs of every kind (Octave's NA among them) among the features: the alignment gives a NaN cost
// exactly where the reference does, the same bits otherwise, and the same paths. Included by one
// test build per extended-format implementation.
#pragma once

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "dtw.hpp"
#include "nan_kinds.hpp"
#include "pathfit_reference.hpp"
#include "testdata.hpp"

#if defined(MEXSIG_SOFT_EXTENDED)
#define MEXSIG_NAN_SUITE NaNKindsSoftExtended
#else
#define MEXSIG_NAN_SUITE NaNKinds
#endif

namespace {

struct Aligned {
    double cost;
    std::vector<std::int16_t> p1;
    std::vector<std::int16_t> p2;
};

template <typename Align>
Aligned alignWith(Align align, const std::vector<double>& s1, int n, const std::vector<double>& s2,
                  int m, int k)
{
    std::int16_t* p1 = nullptr;
    std::int16_t* p2 = nullptr;
    Aligned a{align(s1.data(), n, s2.data(), m, k, &p1, &p2), {}, {}};
    if (p1 != nullptr && p2 != nullptr) {
        a.p1.assign(p1, p1 + n);
        a.p2.assign(p2, p2 + m);
    }
    std::free(p1);
    std::free(p2);
    return a;
}

TEST(MEXSIG_NAN_SUITE, AlignmentGivesANaNCostWhereTheReferenceDoes)
{
    // The reference computes in long double, an oracle only where that is the 80-bit format.
    if (LDBL_MANT_DIG != 64) {
        GTEST_SKIP() << "long double is not the 80-bit format: no reference here";
    }
    std::mt19937 rng(13);
    long nanCosts = 0;
    long numberCosts = 0;
    for (int trial = 0; trial < 120; ++trial) {
        const int k = 1 + trial % 3;
        const int n = 2 + int(rng() % 12);
        const int m = 2 + int(rng() % 12);
        // Small integers: many ties, which a NaN candidate must always hand to the diagonal.
        std::vector<double> s1(std::size_t(k) * n);
        std::vector<double> s2(std::size_t(k) * m);
        for (double& v : s1) v = double(rng() % 3);
        for (double& v : s2) v = double(rng() % 3);
        for (int j = 0; j <= trial % 3; ++j) {
            nankinds::scatterOne(rng, {&s1, &s2});
        }
        SCOPED_TRACE(testing::Message() << "K=" << k << " N=" << n << " M=" << m
                                        << " trial=" << trial);
        const Aligned want = alignWith(reference::pathfit, s1, n, s2, m, k);
        const Aligned got = alignWith(mexsig::timeWarp, s1, n, s2, m, k);
        EXPECT_TRUE(testdata::sameBits(got.cost, want.cost)) << got.cost << " vs " << want.cost;
        EXPECT_EQ(got.p1, want.p1);
        EXPECT_EQ(got.p2, want.p2);
        (want.cost != want.cost ? nanCosts : numberCosts) += 1;
    }
    EXPECT_GT(nanCosts, 0);
    EXPECT_GT(numberCosts, 0);
}

}  // namespace
