#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "biqchain_reference.hpp"
#include "gateway_checks.hpp"
#include "standin.hpp"
#include "testdata.hpp"

namespace {

using standin::Arg;
using standin::Kind;

// Every rejection tested here raises this same error, so the printed text is what tells one cause
// from another.
const std::string kError = "biqchain argument checking failed.";

std::string usage(int nlhs, int nrhs)
{
    return "Incorrect calling syntax:\n [output,state] = biqchain(input, Coeffs, state)\n"
           "        input has N samples\n"
           "        Coeffs is C x 5 where C is the number of channels\n"
           "        state is C x 2\n"
           "        output is C x N\n"
           "nlhs is " + std::to_string(nlhs) + ", nrhs is " + std::to_string(nrhs) + ".\n";
}

standin::Outcome call(int nlhs, const std::vector<const Arg*>& args)
{
    return standin::call(mexFunction, nlhs, args, "biqchain");
}

void expectRejected(const standin::Outcome& o, const std::string& printed)
{
    gatewayChecks::expectRejected(o, kError, printed);
}

TEST(BiqchainGateway, RejectedCallsPrintTheirTexts)
{
    const Arg x(1, 4, {1, 2, 3, 4});
    const Arg coeffs(2, 5);
    const Arg state(2, 2);
    // The 0x3 input is paired below with four-column coefficients, so that call has two faults;
    // expecting the empty-input text pins which check comes first.
    const Arg empty00(0, 0), empty10(1, 0), empty03(0, 3);
    const Arg coeffs4(2, 4), coeffs6(2, 6);
    // Each has one dimension wrong for the two channels of coeffs, so rows and columns are both
    // covered.
    const Arg state23(2, 3), state32(3, 2);
    const std::string coeffText = "Coefficient Matrix Must have 5 Columns: Coeffs=[A0 A1 A2 B1 B2]\n";
    const std::string badState = "MEX file biqchain got a bad state input. Should be size 2x2.\n";
    struct Case {
        int nlhs;
        std::vector<const Arg*> args;
        std::string printed;
    } cases[] = {
        {1, {}, usage(1, 0)},
        {1, {&x}, usage(1, 1)},
        {1, {&x, &coeffs, &state, &state}, usage(1, 4)},
        {3, {&x, &coeffs}, usage(3, 2)},
        {1, {&empty00, &coeffs}, "Input array is empty\n"},
        {1, {&empty10, &coeffs}, "Input array is empty\n"},
        {1, {&empty03, &coeffs4}, "Input array is empty\n"},
        {1, {&x, &coeffs4}, coeffText},
        {1, {&x, &coeffs6}, coeffText},
        {2, {&x, &coeffs, &state23}, badState},
        {2, {&x, &coeffs, &state32}, badState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        expectRejected(call(c.nlhs, c.args), c.printed);
    }
}

TEST(BiqchainGateway, RejectsEveryArgumentThatIsNotARealFullDouble)
{
    const Arg x(1, 4, {1, 2, 3, 4});
    const Arg coeffs(2, 5);
    const Arg state(2, 2);
    const char* names[] = {"input", "Coeffs", "state"};
    for (const auto& b : standin::nonDoubleArgs(2, 5)) {
        for (int position = 0; position < 3; ++position) {
            // One argument is replaced at a time while the other two stay valid, so the text must
            // name the replaced position.
            std::vector<const Arg*> args = {&x, &coeffs, &state};
            args[position] = b.get();
            expectRejected(call(2, args),
                           std::string(names[position]) + " must be a real, full, double matrix\n");
        }
    }
}

TEST(BiqchainGateway, CharacterFirstArgumentReturnsSilently)
{
    // A single numeric argument gets the usage text, and so do three outputs; a character argument
    // must return before either count is judged, even with five outputs.
    const Arg text(Kind::Char, 1, 3);
    for (int nlhs : {0, 1, 5}) {
        const auto o = call(nlhs, {&text});
        EXPECT_FALSE(o.raised);
        EXPECT_EQ(o.printed, "");
        EXPECT_EQ(o.created, 0u);
        EXPECT_FALSE(o.slotSet[0]);
    }
}

TEST(BiqchainGateway, ResultsAndOwnership)
{
    const auto input = testdata::uniform(40, -1, 1, 11);
    const auto k = testdata::uniform(15, -0.5, 0.5, 12);
    const auto s = testdata::uniform(6, -0.5, 0.5, 13);
    const Arg x(5, 8, input), coeffs(3, 5, k), state(3, 2, s);

    // The reference updates its state in place, so the expected state starts as a copy of the one
    // passed in.
    std::vector<double> wantOut(3 * 40), wantState = s;
    // Coefficients and state are stored by column: with three channels the five columns start at
    // 0, 3, 6, 9 and 12.
    reference::biqchainRun(input.data(), 40, 3, &k[0], &k[3], &k[6], &k[9], &k[12],
                           &wantState[0], &wantState[3], wantOut.data());

    for (int nlhs : {0, 1, 2}) {
        const auto o = call(nlhs, {&x, &coeffs, &state});
        ASSERT_FALSE(o.raised);
        gatewayChecks::expectOutputAndState(o, nlhs);
        EXPECT_EQ(o.results[0].m, 3u);
        EXPECT_EQ(o.results[0].n, 40u);
        EXPECT_EQ(testdata::firstMismatch(o.results[0].values, wantOut), -1);
        if (nlhs == 2) {
            EXPECT_EQ(o.results[1].m, 3u);
            EXPECT_EQ(o.results[1].n, 2u);
            EXPECT_EQ(testdata::firstMismatch(o.results[1].values, wantState), -1);
        }
    }
    // The results hold the new state, yet the caller's own arrays must come back unchanged.
    EXPECT_EQ(state.values(), s);
    EXPECT_EQ(x.values(), input);
}

TEST(BiqchainGateway, BadStateDestroysWhatItCreated)
{
    // This state is the 4x2 one transposed: it has the right eight elements, so a check of the
    // element count alone would accept it.
    const Arg x(1, 4), coeffs(4, 5), state(2, 4);
    const auto o = call(2, {&x, &coeffs, &state});
    expectRejected(o, "MEX file biqchain got a bad state input. Should be size 4x2.\n");
    EXPECT_EQ(o.created, 2u);
    EXPECT_EQ(o.destroyed, 2u);
}

TEST(BiqchainGateway, ZeroSections)
{
    const Arg x(1, 3, {1, 2, 3}), coeffs(0, 5), state(0, 2);
    const auto o = call(2, {&x, &coeffs, &state});
    ASSERT_FALSE(o.raised);
    EXPECT_EQ(o.results[0].m, 0u);
    EXPECT_EQ(o.results[0].n, 3u);
    EXPECT_EQ(o.results[1].m, 0u);
    EXPECT_EQ(o.results[1].n, 2u);
}

TEST(BiqchainGateway, HostThatCreatesNoMatrix)
{
    const Arg x(1, 4), coeffs(2, 5);
    // With 0 allowed the first creation fails; with 1 the second fails, and the matrix already
    // made must be destroyed.
    for (std::size_t allowed : {0, 1}) {
        standin::limitCreations(allowed);
        const auto o = call(2, {&x, &coeffs});
        // Lifted before the checks, so the limit cannot reach a later call.
        standin::unlimitCreations();
        expectRejected(o, "biqchain could not create its 2x4 output and 2x2 state matrices\n");
        EXPECT_EQ(o.created, allowed);
        EXPECT_EQ(o.destroyed, allowed);
    }
}

TEST(BiqchainGateway, ExportsTheVersionStamp)
{
    EXPECT_STREQ(mexVersion(), "MATLAB 5.2 native");
}

}  // namespace
