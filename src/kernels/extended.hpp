// The extended format of the alignment kernel: 64-bit significand, 15-bit exponent, round to
// nearest even. Where `long double` is that format (x86) it is used directly; elsewhere an exact
// software model stands in. Only the operations the kernel needs exist.
#pragma once

#include <cfloat>

#include "fpguard.hpp"

#if LDBL_MANT_DIG == 64 && !defined(MEXSIG_SOFT_EXTENDED)

namespace mexsig {
namespace {

struct Extended {
    long double value;
};

// a - b, rounded once to the extended format.
inline Extended extDifference(double a, double b)
{
    return {static_cast<long double>(a) - static_cast<long double>(b)};
}

inline Extended extFromFloat(float f)
{
    return {static_cast<long double>(f)};
}

// Exact: a single's 24-bit significand squared fits in 64 bits.
inline Extended extSquare(float f)
{
    const long double x = f;
    return {x * x};
}

inline Extended extAdd(Extended a, Extended b)
{
    return {a.value + b.value};
}

// Strictly less; false when either is a NaN.
inline bool extLess(Extended a, Extended b)
{
    return a.value < b.value;
}

// Rounded to nearest even; beyond the single range it becomes an infinity.
inline float extToFloat(Extended a)
{
    return static_cast<float>(a.value);
}

}  // namespace
}  // namespace mexsig

#else
#include "softextended.hpp"
#endif
