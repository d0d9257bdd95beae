// Gateway checks that levrin and unlevrin share: each *_gateway_test.cpp runs them against its
// own plug-in source, with its own name and its reference pass.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gateway_checks.hpp"
#include "standin.hpp"
#include "testdata.hpp"

namespace gatecases {

using standin::Arg;
using standin::Kind;

using ReferencePass = void (*)(const double*, double*, double*, const double*, int, int, int);

const std::string kError = "LEVRIN argument checking failed.";
// This text ends without a newline, unlike the other printed texts expected here.
const std::string kCoeffText = "Coefficient Matrix must have 2 rows: Coeffs=[target;epsilon]";
const std::string kNoStagesText =
    "Coeffs must have at least one column, one [target;epsilon] per stage\n";

inline std::string usage(const std::string& name)
{
    return "Incorrect calling syntax : [output,state] = " + name +
           "(input, Coeffs, state)\n"
           "        input is C x N\n"
           "        Coeffs is 2 x S (targets;epsilons)\n"
           "        state is C x S\n"
           "        output is C x N\n";
}

// Expected text for a state of the wrong shape. For C = 4, S = 2 and a 2 x 4 state, the first line
// ends in "4x2." and the second reads " Got 2x 4."; the blank after the second x is part of the
// text.
inline std::string badState(const std::string& name, int c, int s, int gotRows, int gotColumns)
{
    return "MEX file " + name + " got a bad state input. Should be size " + std::to_string(c) +
           "x" + std::to_string(s) + ".\n Got " + std::to_string(gotRows) + "x " +
           std::to_string(gotColumns) + ".\n";
}

inline void expectRejected(const standin::Outcome& o, const std::string& printed)
{
    gatewayChecks::expectRejected(o, kError, printed);
}

// Checks that each malformed call prints its own text and creates matrices only if it gets as far
// as the state check. The 4 x 3 input sets C = 4 and the two coefficient columns set S = 2, so a
// state has to be 4 x 2; the three bad states are transposed, one column too wide and one row
// short.
inline void rejectedCallsPrintTheirTexts(const char* name)
{
    const Arg x(4, 3), coeffs(2, 2), state(4, 2);
    const Arg empty00(0, 0), empty40(4, 0), empty03(0, 3);
    const Arg coeffs32(3, 2), coeffs12(1, 2), coeffs20(2, 0);
    const Arg state24(2, 4), state42x(4, 3), state32(3, 2);
    // One call per row: result count, arguments, and the text it must print.
    struct Case {
        int nlhs;
        std::vector<const Arg*> args;
        std::string printed;
    } cases[] = {
        {1, {}, usage(name)},
        {1, {&x}, usage(name)},
        {1, {&x, &coeffs, &state, &state}, usage(name)},
        {3, {&x, &coeffs}, usage(name)},
        {1, {&empty00, &coeffs}, "Input array is empty\n"},
        {1, {&empty40, &coeffs}, "Input array is empty\n"},
        // The empty input is found before the bad coefficients.
        {1, {&empty03, &coeffs32}, "Input array is empty\n"},
        {1, {&x, &coeffs32}, kCoeffText},
        {1, {&x, &coeffs12, &state}, kCoeffText},
        {2, {&x, &coeffs20}, kNoStagesText},
        {2, {&x, &coeffs, &state24}, badState(name, 4, 2, 2, 4)},
        {2, {&x, &coeffs, &state42x}, badState(name, 4, 2, 4, 3)},
        {2, {&x, &coeffs, &state32}, badState(name, 4, 2, 3, 2)},
    };
    for (const Case& c : cases) {
        // The expected text serves as the label of a failing row. Its "MEX file" prefix also tells
        // the bad-state rows, which expect two creations, from the rest, which expect none.
        SCOPED_TRACE(c.printed);
        const auto o = standin::call(mexFunction, c.nlhs, c.args, name);
        expectRejected(o, c.printed);
        // Only the bad-state failure comes after the matrices were created.
        EXPECT_EQ(o.created, c.printed.rfind("MEX file", 0) == 0 ? 2u : 0u);
    }
}

// Calls the plug-in under a name that differs from its own. When the two names are equal, as in
// the table of rejected calls, a text built from the wrong one would go unnoticed.
inline void badStateTextNamesTheCalledFunction(const char* name)
{
    const Arg x(4, 3), coeffs(2, 2), state(2, 4);
    const auto o = standin::call(mexFunction, 2, {&x, &coeffs, &state}, "renamed");
    expectRejected(o, badState("renamed", 4, 2, 2, 4));
    // The usage text keeps the plug-in's own name.
    expectRejected(standin::call(mexFunction, 0, {&x}, "renamed"), usage(name));
}

// Puts each of the seven unsuitable matrices in each of the three positions, 21 calls in all. The
// 3 x 2 shape fits the state exactly and is a valid input, so there only the type is wrong. As
// Coeffs it also has a row too many, and the expected text shows that the type check must come
// before the row check.
inline void rejectsEveryArgumentThatIsNotARealFullDouble(const char* name)
{
    const Arg x(3, 4), coeffs(2, 2), state(3, 2);
    const Arg text(Kind::Char, 3, 2);
    const char* names[] = {"input", "Coeffs", "state"};
    for (const auto& b : standin::nonDoubleArgs(3, 2)) {
        for (int position = 0; position < 3; ++position) {
            std::vector<const Arg*> args = {&x, &coeffs, &state};
            // The other two arguments stay valid, so the name in the message has to be that of the
            // replaced one.
            args[position] = b.get();
            expectRejected(standin::call(mexFunction, 2, args, name),
                           std::string(names[position]) + " must be a real, full, double matrix\n");
        }
    }
    // A character array is an early return only as the first argument.
    expectRejected(standin::call(mexFunction, 1, {&x, &text}, name),
                   "Coeffs must be a real, full, double matrix\n");
}

// A character first argument must end the call before anything else is checked: five results, a
// single argument or five arguments would otherwise bring up the usage text. The call raises
// nothing, prints nothing and creates nothing.
inline void characterFirstArgumentReturnsSilently(const char* name)
{
    const Arg text(Kind::Char, 1, 3);
    const Arg x(3, 4), coeffs(2, 2);
    // Even with nlhs = 0 the host provides one slot, so slotSet[0] exists for each of these
    // counts.
    for (int nlhs : {0, 1, 5}) {
        for (const auto& args : {std::vector<const Arg*>{&text},
                                 std::vector<const Arg*>{&text, &coeffs, &x, &x, &x}}) {
            const auto o = standin::call(mexFunction, nlhs, args, name);
            EXPECT_FALSE(o.raised);
            EXPECT_EQ(o.printed, "");
            EXPECT_EQ(o.created, 0u);
            EXPECT_FALSE(o.slotSet[0]);
        }
    }
}

// Compares output and final state with the reference pass for 0, 1 and 2 requested results, with
// and without a state argument. Leaving the state out must give the same values as starting from
// zeros, hence the two reference runs.
inline void resultsAndOwnership(const char* name, ReferencePass pass)
{
    const auto input = testdata::uniform(5 * 40, -2, 2, 11);
    // Column by column, so each pair is one stage: target 0.9 with epsilon 0.05, then 1.7 with
    // 0.2, then 0.4 with 0.6.
    const std::vector<double> k = {0.9, 0.05, 1.7, 0.2, 0.4, 0.6};
    const auto s = testdata::uniform(5 * 3, -0.3, 0.8, 13);
    const Arg x(5, 40, input), coeffs(2, 3, k), state(5, 3, s);

    // The pass updates the state in place, so wantState starts as a copy and s keeps the initial
    // values for the last checks.
    std::vector<double> wantOut(input.size()), wantState = s;
    pass(input.data(), wantOut.data(), wantState.data(), k.data(), 5, 40, 3);
    std::vector<double> zeroOut(input.size()), zeroState(5 * 3, 0.0);
    pass(input.data(), zeroOut.data(), zeroState.data(), k.data(), 5, 40, 3);

    for (int nlhs : {0, 1, 2}) {
        for (bool given : {true, false}) {
            SCOPED_TRACE(testing::Message() << "nlhs=" << nlhs << " state given=" << given);
            const auto o = given ? standin::call(mexFunction, nlhs, {&x, &coeffs, &state}, name)
                                 : standin::call(mexFunction, nlhs, {&x, &coeffs}, name);
            ASSERT_FALSE(o.raised);
            gatewayChecks::expectOutputAndState(o, nlhs);
            EXPECT_EQ(o.results[0].m, 5u);
            EXPECT_EQ(o.results[0].n, 40u);
            EXPECT_EQ(testdata::firstMismatch(o.results[0].values, given ? wantOut : zeroOut), -1);
            if (nlhs == 2) {
                EXPECT_EQ(o.results[1].m, 5u);
                EXPECT_EQ(o.results[1].n, 3u);
                EXPECT_EQ(testdata::firstMismatch(o.results[1].values,
                                                  given ? wantState : zeroState),
                          -1);
            }
        }
    }
    // The final state belongs in the second result; the caller's own matrices must come through
    // the calls unchanged.
    EXPECT_EQ(state.values(), s);
    EXPECT_EQ(x.values(), input);
    EXPECT_EQ(coeffs.values(), k);
}

// A square state gives no sign of being transposed, so a 3 x 3 one is accepted and used as it is
// stored. When C and S differ, a transposed state must be rejected.
inline void transposedStateOnlyWhenSquare(const char* name, ReferencePass pass)
{
    const std::vector<double> k = {1.0, 0.1, 2.0, 0.3, 0.5, 0.2};
    const auto s = testdata::uniform(9, -0.2, 0.5, 3);
    const Arg x(3, 2, {1, -2, 3, 0.5, 0.25, -4}), coeffs(2, 3, k), square(3, 3, s);
    std::vector<double> want(6), wantState = s;
    pass(x.values().data(), want.data(), wantState.data(), k.data(), 3, 2, 3);
    const auto o = standin::call(mexFunction, 2, {&x, &coeffs, &square}, name);
    ASSERT_FALSE(o.raised);
    EXPECT_EQ(testdata::firstMismatch(o.results[0].values, want), -1);
    EXPECT_EQ(testdata::firstMismatch(o.results[1].values, wantState), -1);

    // Here C = 3 and S = 2. The 2 x 3 state has the same six elements as the 3 x 2 one required,
    // so comparing element counts would let it through.
    const Arg wide(3, 2), coeffs2(2, 2), tall(2, 3);
    expectRejected(standin::call(mexFunction, 2, {&wide, &coeffs2, &tall}, name),
                   badState(name, 3, 2, 2, 3));
}

// Makes creation fail at the first matrix, then at the second. In the latter case the gateway
// already holds one matrix and must destroy it before raising, so created and destroyed both equal
// the number allowed.
inline void hostThatCreatesNoMatrix(const char* name)
{
    const Arg x(3, 4), coeffs(2, 2);
    for (std::size_t allowed : {0, 1}) {
        standin::limitCreations(allowed);
        const auto o = standin::call(mexFunction, 2, {&x, &coeffs}, name);
        // Lifted before any check, because the limit is global and would otherwise reach later
        // tests.
        standin::unlimitCreations();
        expectRejected(o, std::string(name) +
                              " could not create its 3x4 output and 3x2 state matrices\n");
        EXPECT_EQ(o.created, allowed);
        EXPECT_EQ(o.destroyed, allowed);
    }
}

}  // namespace gatecases

// Defines the whole suite for one plug-in. It is a macro because TEST builds identifiers from the
// suite name, which a function argument cannot supply. The tests reach the plug-in through the
// global mexFunction and mexVersion, so name and pass must belong to the plug-in linked into the
// same program.
#define MEXSIG_LEVRIN_GATEWAY_TESTS(Suite, name, pass)                                           \
    TEST(Suite, RejectedCallsPrintTheirTexts) { gatecases::rejectedCallsPrintTheirTexts(name); } \
    TEST(Suite, BadStateTextNamesTheCalledFunction)                                              \
    {                                                                                            \
        gatecases::badStateTextNamesTheCalledFunction(name);                                     \
    }                                                                                            \
    TEST(Suite, RejectsEveryArgumentThatIsNotARealFullDouble)                                    \
    {                                                                                            \
        gatecases::rejectsEveryArgumentThatIsNotARealFullDouble(name);                           \
    }                                                                                            \
    TEST(Suite, CharacterFirstArgumentReturnsSilently)                                           \
    {                                                                                            \
        gatecases::characterFirstArgumentReturnsSilently(name);                                  \
    }                                                                                            \
    TEST(Suite, ResultsAndOwnership) { gatecases::resultsAndOwnership(name, pass); }             \
    TEST(Suite, TransposedStateOnlyWhenSquare)                                                   \
    {                                                                                            \
        gatecases::transposedStateOnlyWhenSquare(name, pass);                                    \
    }                                                                                            \
    TEST(Suite, HostThatCreatesNoMatrix) { gatecases::hostThatCreatesNoMatrix(name); }          \
    TEST(Suite, ExportsTheVersionStamp) { EXPECT_STREQ(mexVersion(), "MATLAB 5.2 native"); }
