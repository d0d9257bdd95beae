/*
 * Checks the cascade kernel against a plain reference on each code path the machine offers. The
 * fixture takes a PathCase, skips the test if that path is unavailable, and otherwise stores the
 * choice in two file-level variables that runKernel reads. Tests then build a Filter, run kernel
 * and reference on the same input, and compare both the output and the final state. Two tests go
 * without the reference: one splits a signal into pieces, the other uses responses worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "biqchain_reference.hpp"
#include "cascade.hpp"
#include "testdata.hpp"

namespace {

using testdata::kInf;
using testdata::kNaN;

struct Filter {
    std::size_t channels;
    std::vector<double> coeffs;  // C x 5, column by column
    std::vector<double> state;   // C x 2
};

// The spread bounds the coefficients only; the state stays within -1 to 1 whatever the spread.
Filter randomFilter(std::size_t channels, double spread, std::uint32_t seed)
{
    return Filter{channels, testdata::uniform(channels * 5, -spread, spread, seed),
                  testdata::uniform(channels * 2, -1.0, 1.0, seed + 1)};
}

struct Filtered {
    std::vector<double> output;
    std::vector<double> state;
};

using mexsig::CascadePath;

// Every test runs on every path this machine has, through the dispatcher and forced.
CascadePath currentPath = CascadePath::Scalar;
// While this is true runKernel ignores currentPath.
bool useDispatcher = true;

Filtered runKernel(const Filter& f, const std::vector<double>& x)
{
    // The output starts at -7.0, so an element the kernel fails to write stands out against the
    // reference's value. The state is a copy that the kernel updates in place, which leaves the
    // Filter reusable.
    Filtered r{std::vector<double>(f.channels * x.size(), -7.0), f.state};
    const double* k = f.coeffs.data();
    const std::size_t c = f.channels;
    if (useDispatcher) {
        // Each pointer is the start of one coefficient column: with 12 channels, k + 2 * c is
        // element 24, the first A2. The two state columns are split the same way.
        mexsig::cascadeRun(x.data(), x.size(), c, k, k + c, k + 2 * c, k + 3 * c, k + 4 * c,
                           r.state.data(), r.state.data() + c, r.output.data());
    } else {
        mexsig::cascadeRunOn(currentPath, x.data(), x.size(), c, k, k + c, k + 2 * c, k + 3 * c,
                             k + 4 * c, r.state.data(), r.state.data() + c, r.output.data());
    }
    return r;
}

Filtered runReference(const Filter& f, const std::vector<double>& x)
{
    Filtered r{std::vector<double>(f.channels * x.size(), -7.0), f.state};
    const double* k = f.coeffs.data();
    const int c = static_cast<int>(f.channels);
    reference::biqchainRun(x.data(), static_cast<int>(x.size()), c, k, k + c, k + 2 * c,
                           k + 3 * c, k + 4 * c, r.state.data(), r.state.data() + c,
                           r.output.data());
    return r;
}

void expectSame(const Filtered& got, const Filtered& want)
{
    // firstMismatch gives -1 when it finds no difference.
    EXPECT_EQ(testdata::firstMismatch(got.output, want.output), -1);
    EXPECT_EQ(testdata::firstMismatch(got.state, want.state), -1);
}

// The path has no effect when dispatcher is true; the dispatched case carries Scalar just to fill
// the field.
struct PathCase {
    const char* name;
    bool dispatcher;
    CascadePath path;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class CascadeKernel : public testing::TestWithParam<PathCase> {
protected:
    void SetUp() override
    {
        // The dispatched case is not skipped, since the kernel picks its own path there. A skip in
        // SetUp also keeps the test body from running, so the variables below may stay as an
        // earlier test left them.
        if (!GetParam().dispatcher && !mexsig::cascadePathAvailable(GetParam().path)) {
            std::printf("skipped: %s path (not on this CPU or not in this build)\n",
                        mexsig::cascadePathName(GetParam().path));
            GTEST_SKIP() << "path not available on this machine";
        }
        useDispatcher = GetParam().dispatcher;
        currentPath = GetParam().path;
    }
};

INSTANTIATE_TEST_SUITE_P(Paths, CascadeKernel,
                         testing::Values(PathCase{"dispatched", true, CascadePath::Scalar},
                                         PathCase{"scalar", false, CascadePath::Scalar},
                                         PathCase{"portable", false, CascadePath::Portable},
                                         PathCase{"avx2", false, CascadePath::Avx2},
                                         PathCase{"avx512", false, CascadePath::Avx512}),
                         [](const testing::TestParamInfo<PathCase>& info) {
                             // The name becomes the last part of the test name, so it must be
                             // unique and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_P(CascadeKernel, MatchesReferenceOverSizes)
{
    std::uint32_t seed = 1;
    // An AVX2 register holds four doubles and an AVX-512 one eight, so counts such as 7, 9, 31 and
    // 33 leave channels over after whole vectors. Zero channels or samples leave the output empty.
    for (std::size_t channels : {0, 1, 2, 3, 4, 5, 7, 8, 9, 16, 31, 33, 100}) {
        for (std::size_t samples : {0, 1, 2, 3, 7, 8, 9, 15, 17, 22, 500}) {
            // Spread 0.6 keeps most sections stable, 3.0 makes them blow up to Inf and NaN.
            for (double spread : {0.6, 3.0}) {
                SCOPED_TRACE(testing::Message() << "C=" << channels << " N=" << samples
                                                << " spread=" << spread);
                const Filter f = randomFilter(channels, spread, seed++);
                const auto x = testdata::uniform(samples, -1.0, 1.0, seed++);
                expectSame(runKernel(f, x), runReference(f, x));
            }
        }
    }
}

TEST_P(CascadeKernel, SpecialValuesInInputStateAndCoefficients)
{
    const double specials[] = {kNaN, kInf, -kInf, testdata::kSubnormal, -0.0, 1e300, -1e-300};
    std::uint32_t seed = 100;
    for (double special : specials) {
        for (int where = 0; where < 3; ++where) {
            Filter f = randomFilter(13, 0.6, seed++);
            auto x = testdata::uniform(64, -1.0, 1.0, seed++);
            if (where == 0) {
                // With 13 channels, state[3] is channel 3's first state value, and coeffs[4 * 13 +
                // 9] is channel 9's B2, beyond the first eight channels.
                x[5] = special;
            } else if (where == 1) {
                f.state[3] = special;
            } else {
                f.coeffs[4 * 13 + 9] = special;
            }
            SCOPED_TRACE(testing::Message() << "special=" << special << " where=" << where);
            expectSame(runKernel(f, x), runReference(f, x));
        }
    }
}

// Where every value is a signed zero or a subnormal, only the exact operations keep each sign.
TEST_P(CascadeKernel, SignedZerosAndSubnormals)
{
    // The fixed seed gives each path the same sequence of values.
    std::mt19937 rng(5);
    auto pick = [&rng]() {
        const double values[] = {0.0, -0.0, testdata::kSubnormal, -testdata::kSubnormal, 1.0};
        return values[rng() % 5];
    };
    for (std::size_t channels : {2, 7, 8, 13}) {
        Filter f{channels, std::vector<double>(channels * 5), std::vector<double>(channels * 2)};
        for (double& v : f.coeffs) v = pick();
        for (double& v : f.state) v = pick();
        std::vector<double> x(140);
        for (double& v : x) v = pick();
        SCOPED_TRACE(testing::Message() << "C=" << channels);
        expectSame(runKernel(f, x), runReference(f, x));
    }
}

TEST_P(CascadeKernel, PiecesEqualTheWhole)
{
    const Filter f = randomFilter(12, 0.6, 7);
    const auto x = testdata::uniform(1000, -1.0, 1.0, 8);
    const Filtered whole = runKernel(f, x);
    // The cuts give pieces of 1 and 999, 333 and 667, and 999 and 1 samples, so a single-sample
    // call occurs on either side.
    for (std::size_t cut : {1, 333, 999}) {
        Filter first = f;
        const Filtered a = runKernel(first, std::vector<double>(x.begin(), x.begin() + cut));
        // The second piece must start from the state the first one ended with; starting from
        // f.state again would break the match.
        first.state = a.state;
        const Filtered b = runKernel(first, std::vector<double>(x.begin() + cut, x.end()));
        std::vector<double> joined = a.output;
        // The output is stored sample by sample, 12 values each, so appending the second piece
        // yields the layout of the whole.
        joined.insert(joined.end(), b.output.begin(), b.output.end());
        expectSame(Filtered{joined, b.state}, whole);
    }
}

TEST_P(CascadeKernel, DocumentedResponses)
{
    // One section at rest fed an impulse.
    const double a0 = 0.5, a1 = 0.25, a2 = -0.125, b1 = -0.75, b2 = 0.375;
    Filter one{1, {a0, a1, a2, b1, b2}, {0.0, 0.0}};
    // The outputs are 0.5, 0.25 + 0.75 * 0.5 = 0.625, and -0.125 + 0.46875 - 0.1875 = 0.15625.
    // These are sums of powers of two with no rounding, so exact comparison is valid.
    const Filtered r = runKernel(one, {1.0, 0.0, 0.0});
    EXPECT_EQ(r.output[0], a0);
    EXPECT_EQ(r.output[1], a1 - b1 * a0);
    EXPECT_EQ(r.output[2], a2 - b1 * (a1 - b1 * a0) - b2 * a0);

    // Pass-through sections copy the input; a gain-2 second section doubles the first row.
    const auto x = testdata::uniform(50, -1.0, 1.0, 3);
    Filter pass{3, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, std::vector<double>(6, 0.0)};
    const Filtered p = runKernel(pass, x);
    // By column, the second section has A0 = 2 and zeros elsewhere. It is fed by the first
    // section's output, not by x, so its row is twice the first row, and doubling is exact.
    Filter twice{2, {0.3, 2, 0.1, 0, -0.2, 0, 0.4, 0, 0.05, 0}, std::vector<double>(4, 0.0)};
    const Filtered t = runKernel(twice, x);
    for (std::size_t n = 0; n < x.size(); ++n) {
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_EQ(p.output[c + 3 * n], x[n]);
        }
        EXPECT_EQ(t.output[1 + 2 * n], 2.0 * t.output[2 * n]);
    }
}

}  // namespace
