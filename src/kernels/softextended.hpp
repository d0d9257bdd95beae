// An exact software model of the extended format (64-bit significand, 15-bit exponent with
// subnormals, round to nearest even) for targets whose long double is another format. Integer
// arithmetic only, and one code path on every target, so that the comparison with the x87
// hardware on x86-64 covers exactly what runs on mips, sparc64 and aarch64.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#include "fpguard.hpp"

namespace mexsig {
namespace {

enum class ExtKind : std::uint8_t { kFinite, kInfinite, kNaN };

// A finite value is (-1)^negative * significand * 2^exponent. Canonical form, which every
// operation keeps: the top significand bit is set, or the exponent is kExtMinExponent (zero and
// the subnormals).
struct Extended {
    std::uint64_t significand;
    std::int32_t exponent;
    bool negative;
    ExtKind kind;
};

constexpr std::int32_t kExtMinExponent = -16445;  // the least normal 2^-16382, 63 bits below it
constexpr std::int32_t kExtMaxExponent = 16320;   // the largest finite is (2^64 - 1) * 2^16320

namespace softext {

struct U128 {
    std::uint64_t hi;
    std::uint64_t lo;
};

// Position of the highest set bit of a nonzero value.
inline int topBit(std::uint64_t x)
{
#if defined(__GNUC__)
    return 63 - __builtin_clzll(x);
#else
    int p = 0;
    for (int step = 32; step > 0; step /= 2) {
        if (x >> step) {
            x >>= step;
            p += step;
        }
    }
    return p;
#endif
}

inline int topBit(U128 x)
{
    return x.hi ? 64 + topBit(x.hi) : topBit(x.lo);
}

inline U128 add(U128 a, U128 b)
{
    const std::uint64_t lo = a.lo + b.lo;
    return {a.hi + b.hi + (lo < a.lo ? 1u : 0u), lo};
}

// a - b for a >= b.
inline U128 sub(U128 a, U128 b)
{
    return {a.hi - b.hi - (a.lo < b.lo ? 1u : 0u), a.lo - b.lo};
}

inline bool isZero(U128 a)
{
    return (a.hi | a.lo) == 0;
}

// Shifted right by d; the bits shifted out are jammed into bit 0, which keeps the rounding of a
// sum exact as long as the rounding point lies two or more bits above it.
inline U128 shiftRightSticky(U128 v, std::uint32_t d)
{
    if (d == 0) {
        return v;
    }
    U128 r{0, 0};
    bool lost = false;
    if (d < 64) {
        r = {v.hi >> d, (v.lo >> d) | (v.hi << (64 - d))};
        lost = (v.lo << (64 - d)) != 0;
    } else if (d == 64) {
        r = {0, v.hi};
        lost = v.lo != 0;
    } else if (d < 128) {
        r = {0, v.hi >> (d - 64)};
        lost = v.lo != 0 || (v.hi << (128 - d)) != 0;
    } else {
        lost = !isZero(v);
    }
    r.lo |= lost ? 1u : 0u;
    return r;
}

// Bit k, 0 <= k < 128.
inline bool bitAt(U128 v, int k)
{
    return ((k >= 64 ? v.hi >> (k - 64) : v.lo >> k) & 1u) != 0;
}

// Any of bits 0 .. k - 1 set, 0 <= k < 128.
inline bool anyBelow(U128 v, int k)
{
    if (k == 0) {
        return false;
    }
    if (k < 64) {
        return (v.lo & ((std::uint64_t{1} << k) - 1)) != 0;
    }
    if (k == 64) {
        return v.lo != 0;
    }
    return v.lo != 0 || (v.hi & ((std::uint64_t{1} << (k - 64)) - 1)) != 0;
}

// Low 64 bits of v >> s, 1 <= s <= 64.
inline std::uint64_t shiftRightLow(U128 v, int s)
{
    return s == 64 ? v.hi : (v.lo >> s) | (v.hi << (64 - s));
}

inline Extended zero(bool negative)
{
    return {0, kExtMinExponent, negative, ExtKind::kFinite};
}

inline Extended infinity(bool negative)
{
    return {std::uint64_t{1} << 63, kExtMaxExponent, negative, ExtKind::kInfinite};
}

inline Extended notANumber()
{
    return {(std::uint64_t{3} << 62), kExtMaxExponent, false, ExtKind::kNaN};
}

// An exact value m * 2^e, m != 0, well inside the normal range: only normalised.
inline Extended normalise(bool negative, std::uint64_t m, std::int32_t e)
{
    const int shift = 63 - topBit(m);
    return {m << shift, e - shift, negative, ExtKind::kFinite};
}

// r * 2^e, r != 0, rounded once to the format: nearest even, subnormal below 2^-16382,
// infinite beyond the largest finite value.
inline Extended roundPack(bool negative, U128 r, std::int32_t e)
{
    int s = topBit(r) - 63;
    if (e + s < kExtMinExponent) {
        s = kExtMinExponent - e;
    }
    std::uint64_t m = 0;
    if (s <= 0) {
        m = r.lo << -s;
    } else {
        m = shiftRightLow(r, s);
        if (bitAt(r, s - 1) && (anyBelow(r, s - 1) || (m & 1u))) {
            ++m;
            if (m == 0) {
                m = std::uint64_t{1} << 63;
                ++s;
            }
        }
    }
    if (m == 0) {
        return zero(negative);
    }
    if (e + s > kExtMaxExponent) {
        return infinity(negative);
    }
    return {m, e + s, negative, ExtKind::kFinite};
}

inline Extended fromDouble(double x, bool negate)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const bool negative = ((bits >> 63) != 0) != negate;
    const std::uint32_t field = static_cast<std::uint32_t>(bits >> 52) & 0x7FFu;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (field == 0x7FF) {
        return fraction ? notANumber() : infinity(negative);
    }
    if (field == 0) {
        return fraction ? normalise(negative, fraction, -1074) : zero(negative);
    }
    return normalise(negative, fraction | (std::uint64_t{1} << 52),
                     static_cast<std::int32_t>(field) - 1075);
}

struct FloatParts {
    ExtKind kind;
    bool negative;
    std::uint32_t significand;  // 0 for a zero
    std::int32_t exponent;
};

inline FloatParts splitFloat(float f)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    const bool negative = (bits >> 31) != 0;
    const std::uint32_t field = (bits >> 23) & 0xFFu;
    const std::uint32_t fraction = bits & 0x7FFFFFu;
    if (field == 0xFF) {
        return {fraction ? ExtKind::kNaN : ExtKind::kInfinite, negative, 0, 0};
    }
    if (field == 0) {
        return {ExtKind::kFinite, negative, fraction, -149};
    }
    return {ExtKind::kFinite, negative, fraction | 0x800000u, static_cast<std::int32_t>(field) - 150};
}

inline int compareMagnitude(const Extended& a, const Extended& b)
{
    const bool aInf = a.kind == ExtKind::kInfinite;
    const bool bInf = b.kind == ExtKind::kInfinite;
    if (aInf || bInf) {
        return aInf == bInf ? 0 : (aInf ? 1 : -1);
    }
    if (a.significand == 0 || b.significand == 0) {
        return (a.significand != 0) - (b.significand != 0);
    }
    if (a.exponent != b.exponent) {
        return a.exponent < b.exponent ? -1 : 1;
    }
    if (a.significand != b.significand) {
        return a.significand < b.significand ? -1 : 1;
    }
    return 0;
}

inline bool isZero(const Extended& a)
{
    return a.kind == ExtKind::kFinite && a.significand == 0;
}

}  // namespace softext

inline Extended extAdd(Extended a, Extended b)
{
    using namespace softext;
    if (a.kind == ExtKind::kNaN || b.kind == ExtKind::kNaN) {
        return notANumber();
    }
    if (a.kind == ExtKind::kInfinite) {
        return b.kind == ExtKind::kInfinite && a.negative != b.negative ? notANumber() : a;
    }
    if (b.kind == ExtKind::kInfinite) {
        return b;
    }
    if (isZero(a)) {
        return isZero(b) ? zero(a.negative && b.negative) : b;
    }
    if (isZero(b)) {
        return a;
    }
    if (compareMagnitude(a, b) < 0) {
        const Extended t = a;
        a = b;
        b = t;
    }
    // a is the larger, so a is normal whenever the exponents differ: the aligned b then lies
    // below 2^127, and if it lost bits a - b still has its top bit at 126 or 127.
    const U128 x{a.significand >> 1, a.significand << 63};
    const U128 y = shiftRightSticky(U128{b.significand >> 1, b.significand << 63},
                                    static_cast<std::uint32_t>(a.exponent - b.exponent));
    const U128 r = a.negative == b.negative ? add(x, y) : sub(x, y);
    if (isZero(r)) {
        return zero(false);
    }
    return roundPack(a.negative, r, a.exponent - 63);
}

// a - b, rounded once to the extended format.
inline Extended extDifference(double a, double b)
{
    return extAdd(softext::fromDouble(a, false), softext::fromDouble(b, true));
}

inline Extended extFromFloat(float f)
{
    const softext::FloatParts p = softext::splitFloat(f);
    if (p.kind == ExtKind::kNaN) {
        return softext::notANumber();
    }
    if (p.kind == ExtKind::kInfinite) {
        return softext::infinity(p.negative);
    }
    return p.significand ? softext::normalise(p.negative, p.significand, p.exponent)
                         : softext::zero(p.negative);
}

// Exact: a single's 24-bit significand squared fits in 64 bits, its exponent range in 15.
inline Extended extSquare(float f)
{
    const softext::FloatParts p = softext::splitFloat(f);
    if (p.kind == ExtKind::kNaN) {
        return softext::notANumber();
    }
    if (p.kind == ExtKind::kInfinite) {
        return softext::infinity(false);
    }
    if (p.significand == 0) {
        return softext::zero(false);
    }
    const std::uint64_t m = p.significand;
    return softext::normalise(false, m * m, 2 * p.exponent);
}

// Strictly less; false when either is a NaN; -0 equals +0.
inline bool extLess(Extended a, Extended b)
{
    using namespace softext;
    if (a.kind == ExtKind::kNaN || b.kind == ExtKind::kNaN) {
        return false;
    }
    const bool aNegative = a.negative && !isZero(a);
    const bool bNegative = b.negative && !isZero(b);
    if (aNegative != bNegative) {
        return aNegative;
    }
    const int c = compareMagnitude(a, b);
    return aNegative ? c > 0 : c < 0;
}

// Rounded once to single, nearest even, with single subnormals; beyond the single range it
// becomes an infinity.
inline float extToFloat(Extended a)
{
    if (a.kind == ExtKind::kNaN) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    const std::uint32_t sign = a.negative ? 0x80000000u : 0u;
    std::uint32_t bits = sign | 0x7F800000u;
    if (a.kind == ExtKind::kFinite) {
        std::uint64_t m = 0;
        std::int32_t e = -149;
        if (a.significand != 0) {
            int s = softext::topBit(a.significand) - 23;
            if (a.exponent + s < -149) {
                s = -149 - a.exponent;
            }
            e = a.exponent + s;
            if (s <= 0) {
                m = a.significand << -s;
            } else if (s <= 64) {
                m = s == 64 ? 0 : a.significand >> s;
                const std::uint64_t rest = s == 64 ? a.significand : a.significand & ((std::uint64_t{1} << s) - 1);
                const std::uint64_t half = std::uint64_t{1} << (s - 1);
                if (rest > half || (rest == half && (m & 1u))) {
                    ++m;
                }
            }
            if (m == (std::uint64_t{1} << 24)) {
                m >>= 1;
                ++e;
            }
        }
        if (e <= 104) {
            const std::uint32_t low = static_cast<std::uint32_t>(m);
            bits = low >= 0x800000u
                       ? sign | (static_cast<std::uint32_t>(e + 150) << 23) | (low & 0x7FFFFFu)
                       : sign | low;
        }
    }
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace
}  // namespace mexsig
