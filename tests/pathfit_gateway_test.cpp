/*
 * Calls the pathfit MEX entry point through the standin host and checks printed text, raised
 * errors, result slots and the counts of matrices created, handed over and destroyed. Expected
 * values are written out by hand or computed by reference::pathfit through expectedFor. Tests that
 * limit matrix creation or replace mexsig::dtwAllocate change state that later tests share, so
 * they restore it straight after the call, before checking anything. The last test goes past the
 * gateway to the exported kernel and the version string.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dtw.hpp"
#include "failing_alloc.hpp"
#include "gateway_checks.hpp"
#include "pathfit_reference.hpp"
#include "standin.hpp"
#include "testdata.hpp"

// Declared by hand with C linkage, so the test links only if the kernel is exported under its
// unmangled name. The caller frees both paths.
extern "C" double pathfit(const double* s1, int N, const double* s2, int M, int K,
                          std::int16_t** firstPath, std::int16_t** secondPath);

namespace {

using standin::Arg;
using standin::Kind;

const std::string kError = "pathfit argument checking failed.";
const std::string kUsage =
    "Incorrect calling syntax:\n [error,p1,p2] = pathfit(s1,s2)\n"
    "\twhere s1 is KxN and S2 is KxM in size\n";
// 32767 is the largest std::int16_t, the type in which the kernel stores its 1-based frame
// numbers.
const std::string kFrames = "s1 and s2 must each have 2 to 32767 frames (columns)\n";

standin::Outcome call(int nlhs, const std::vector<const Arg*>& args)
{
    return standin::call(mexFunction, nlhs, args, "pathfit");
}

void expectRejected(const standin::Outcome& o, const std::string& printed)
{
    gatewayChecks::expectRejected(o, kError, printed);
    // The argument checks have to run before any output is made, or a rejected call would leave a
    // created matrix behind.
    EXPECT_EQ(o.created, 0u);
}

struct Expected {
    double error;
    std::vector<double> p1;
    std::vector<double> p2;
};

Expected expectedFor(const Arg& a, const Arg& b, int k)
{
    const auto s1 = a.values();
    const auto s2 = b.values();
    const int n = static_cast<int>(s1.size()) / (k == 0 ? 1 : k);
    const int m = static_cast<int>(s2.size()) / (k == 0 ? 1 : k);
    std::int16_t* p1 = nullptr;
    std::int16_t* p2 = nullptr;
    Expected e{reference::pathfit(s1.data(), n, s2.data(), m, k, &p1, &p2), {}, {}};
    e.p1.assign(p1, p1 + n);
    e.p2.assign(p2, p2 + m);
    std::free(p1);
    std::free(p2);
    return e;
}

TEST(PathfitGateway, RejectedCallsPrintTheirTexts)
{
    // `one` and `none` fall below the two-frame minimum and `wide` is one frame past the maximum.
    // `ok` has height 1 like `wide`, so that pair passes the height test and reaches the frame
    // test.
    const Arg s1(3, 10), s2(3, 12), tall(4, 12), one(3, 1), none(3, 0), wide(1, 32768), ok(1, 4);
    struct Case {
        int nlhs;
        std::vector<const Arg*> args;
        std::string printed;
    } cases[] = {
        {1, {}, kUsage},
        {1, {&s1}, kUsage},
        {0, {&s1, &s2}, kUsage},
        {0, {&s1, &tall}, kUsage},  // the usage test comes first: heights not looked at
        {1, {&s1, &tall}, "Two input arrays are not the same height\n"},
        {3, {&tall, &s1, &s2}, "Two input arrays are not the same height\n"},
        {1, {&s1, &one}, kFrames},
        {1, {&one, &s2}, kFrames},
        {1, {&none, &s2}, kFrames},
        {1, {&wide, &ok}, kFrames},
        {1, {&ok, &wide}, kFrames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nlhs << " / " << c.args.size() << ": " << c.printed);
        const auto o = call(c.nlhs, c.args);
        expectRejected(o, c.printed);
        for (bool set : o.slotSet) {
            EXPECT_FALSE(set);
        }
    }
}

TEST(PathfitGateway, RejectsArgumentsThatAreNotRealFullDoubles)
{
    const Arg good(2, 5);
    auto bad = standin::nonDoubleArgs(2, 5);
    bad.push_back(std::make_unique<Arg>(Kind::Char, 2, 5));
    for (const auto& b : bad) {
        // `good` has the same 2 x 5 shape, so only the type can cause the rejection, and the text
        // must name the position that holds the bad argument.
        expectRejected(call(1, {b.get(), &good}), "s1 must be a real, full, double matrix\n");
        expectRejected(call(3, {&good, b.get()}), "s2 must be a real, full, double matrix\n");
    }
}

TEST(PathfitGateway, ResultSlotsFollowTheRequest)
{
    const Arg s1(3, 40, testdata::uniform(120, -1, 1, 1));
    const Arg s2(3, 55, testdata::uniform(165, -1, 1, 2));
    // A Char matrix is rejected as s1 or s2, so accepting it here shows that a third input is not
    // type-checked.
    const Arg extra(Kind::Char, 1, 2);
    const Expected want = expectedFor(s1, s2, 3);
    for (int nlhs : {1, 2, 3, 4}) {
        for (bool third : {false, true}) {
            SCOPED_TRACE(testing::Message() << "nlhs=" << nlhs << " third=" << third);
            const auto o = third ? call(nlhs, {&s1, &s2, &extra}) : call(nlhs, {&s1, &s2});
            ASSERT_FALSE(o.raised) << o.error;
            EXPECT_TRUE(o.faults.empty()) << o.faults.front();
            EXPECT_EQ(o.printed, "");
            // The gateway has three results at most: with nlhs = 4 it still creates three matrices
            // and leaves slot 3 unset.
            const std::size_t results = static_cast<std::size_t>(nlhs < 3 ? nlhs : 3);
            EXPECT_EQ(o.created, results);
            EXPECT_EQ(o.handed, results);
            for (std::size_t slot = 0; slot < o.slotSet.size(); ++slot) {
                EXPECT_EQ(o.slotSet[slot], slot < results) << slot;
            }
            EXPECT_EQ(o.results[0].m, 1u);
            EXPECT_EQ(o.results[0].n, 1u);
            EXPECT_TRUE(testdata::sameBits(o.results[0].values[0], want.error));
            if (nlhs >= 2) {
                EXPECT_EQ(o.results[1].m, 1u);
                EXPECT_EQ(o.results[1].n, 40u);
                EXPECT_EQ(o.results[1].values, want.p1);
            }
            if (nlhs >= 3) {
                EXPECT_EQ(o.results[2].m, 1u);
                EXPECT_EQ(o.results[2].n, 55u);
                EXPECT_EQ(o.results[2].values, want.p2);
            }
        }
    }
}

TEST(PathfitGateway, DocumentedCalls)
{
    const Arg a(1, 4, {0, 1, 2, 3}), b(1, 3, {0, 1, 3});
    auto o = call(3, {&a, &b});
    ASSERT_FALSE(o.raised);
    // Frames 3 and 4 of s1 both pair with frame 3 of s2. Only the pair 2 against 3 differs, and
    // costs (2 - 3)^2 = 1.
    EXPECT_EQ(o.results[0].values, std::vector<double>{1.0});
    EXPECT_EQ(o.results[1].values, (std::vector<double>{1, 2, 3, 3}));
    EXPECT_EQ(o.results[2].values, (std::vector<double>{1, 2, 3}));

    const auto same = testdata::uniform(10, -1, 1, 3);
    const Arg c(2, 5, same), d(2, 5, same);
    o = call(3, {&c, &d});
    ASSERT_FALSE(o.raised);
    EXPECT_EQ(o.results[0].values, std::vector<double>{0.0});
    EXPECT_EQ(o.results[1].values, (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(o.results[2].values, (std::vector<double>{1, 2, 3, 4, 5}));

    // No features: every distance is 0. No path reaches (5, 3): unvisited entries are 0.
    const Arg e(0, 4), f(0, 5), g(1, 5, {0, 1, 2, 3, 4}), h(1, 3, {0, 1, 2});
    o = call(3, {&e, &f});
    ASSERT_FALSE(o.raised);
    // Frame 3 of s1 pairs with frames 3 and 4 of s2; where a frame has two partners, its entry
    // keeps the lower number.
    EXPECT_EQ(o.results[1].values, (std::vector<double>{1, 2, 3, 5}));
    EXPECT_EQ(o.results[2].values, (std::vector<double>{1, 2, 3, 3, 4}));
    o = call(3, {&g, &h});
    ASSERT_FALSE(o.raised);
    EXPECT_EQ(o.results[0].values, std::vector<double>{3.4028234663852886e38});
    // The entries read as the diagonal (5, 3), (4, 2), (3, 1). It ends at the first frame of s2,
    // so frames 1 and 2 of s1 keep their 0.
    EXPECT_EQ(o.results[1].values, (std::vector<double>{0, 0, 1, 2, 3}));
    EXPECT_EQ(o.results[2].values, (std::vector<double>{3, 4, 5}));
}

TEST(PathfitGateway, HostThatCreatesNoMatrix)
{
    const Arg a(1, 4, {0, 1, 2, 3}), b(1, 3, {0, 1, 3});
    for (std::size_t allowed : {0, 1, 2}) {
        standin::limitCreations(allowed);
        const auto o = call(3, {&a, &b});
        standin::unlimitCreations();
        SCOPED_TRACE(allowed);
        EXPECT_FALSE(o.raised);
        EXPECT_TRUE(o.faults.empty()) << o.faults.front();
        EXPECT_EQ(o.created, allowed);
        // Slots 1 and 2 are created before the kernel runs, slot 0 after it.
        EXPECT_EQ(o.slotSet, (std::vector<bool>{false, allowed >= 1, allowed >= 2}));
        if (allowed >= 1) {
            // A later failed creation must not spoil an earlier path: with one matrix allowed,
            // slot 1 is complete while slots 2 and 0 stay unset.
            EXPECT_EQ(o.results[1].values, (std::vector<double>{1, 2, 3, 3}));
        }
    }
}

using failingAlloc::allocationsLeft;
using failingAlloc::failAfter;

// The kernel returns 0.0 when an allocation fails, the same cost as for identical sequences, so
// the gateway has to tell the two apart and raise an error.
TEST(PathfitGateway, KernelOutOfMemoryIsAnErrorNotAPerfectMatch)
{
    const Arg a(2, 300), b(2, 200);
    for (int nlhs : {1, 3}) {
        for (int allowed : {0, 2}) {
            allocationsLeft = allowed;
            mexsig::dtwAllocate = failAfter;
            const auto o = call(nlhs, {&a, &b});
            mexsig::dtwAllocate = std::malloc;
            EXPECT_TRUE(o.raised);
            EXPECT_EQ(o.error, "pathfit alignment ran out of memory for 300 x 200 frames.");
            EXPECT_EQ(o.printed, "");
            EXPECT_TRUE(o.faults.empty()) << o.faults.front();
            // The path matrices already exist when the kernel fails: none for nlhs = 1, two for
            // nlhs = 3. All must be destroyed, since an error hands nothing over.
            EXPECT_EQ(o.created, static_cast<std::size_t>(nlhs - 1));
            EXPECT_EQ(o.destroyed, o.created);
            EXPECT_EQ(o.handed, 0u);
        }
    }
}

TEST(PathfitGateway, ExportsTheKernelAndTheVersionStamp)
{
    const std::vector<double> s1 = {0, 0, 0, 1, 0}, s2 = {0, 0, 1, 0, 1};
    std::int16_t* p1 = nullptr;
    std::int16_t* p2 = nullptr;
    // On the diagonal, frames 3, 4 and 5 each differ by 1, which gives 1 + 1 + 1 = 3.
    EXPECT_EQ(pathfit(s1.data(), 5, s2.data(), 5, 1, &p1, &p2), 3.0);
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(std::vector<std::int16_t>(p1, p1 + 5), (std::vector<std::int16_t>{1, 2, 3, 4, 5}));
    std::free(p1);
    std::free(p2);
    EXPECT_STREQ(mexVersion(), "MATLAB 5.2 native");
}

}  // namespace
