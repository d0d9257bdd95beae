#include <gtest/gtest.h>

#include <cstring>

double unfusedProbe(double a, double b, double c);

namespace {

// a*b is 1 - 2^-60, which rounds to 1 on its own; fused with c = -1 it would leave -2^-60.
TEST(FloatingPointFlags, MultiplyAddIsNotFused)
{
    volatile double a = 1.0 + 0x1p-30;
    volatile double b = 1.0 - 0x1p-30;
    volatile double c = -1.0;
    const double r = unfusedProbe(a, b, c);
    const double zero = 0.0;
    EXPECT_EQ(std::memcmp(&r, &zero, sizeof r), 0) << r;
}

// Excess precision would keep 1 + 2^-60 alive between the two operations.
TEST(FloatingPointFlags, DoublesAreEvaluatedInDouble)
{
    volatile double one = 1.0;
    volatile double tiny = 0x1p-60;
    const double r = (one + tiny) - one;
    EXPECT_EQ(r, 0.0);
}

}  // namespace
