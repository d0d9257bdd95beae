// The software model of the extended format against the x87 hardware, bit for bit, wherever
// long double is that format (x86-64, i686). Elsewhere the golden vectors check the model.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "softextended.hpp"
#include "testdata.hpp"

namespace {

using mexsig::Extended;
using mexsig::ExtKind;

#if LDBL_MANT_DIG == 64

// The ten meaningful bytes of an x87 value: a significand whose integer bit is stored explicitly
// in bit 63, and a word with the sign in bit 15 above a 15-bit exponent field.
struct X87 {
    std::uint64_t significand;
    std::uint16_t signExponent;
};

// Copies only the first ten bytes, since a long double occupies 12 or 16 and its padding may hold
// anything. Comparing whole objects could report differences between equal values.
X87 split(long double x)
{
    X87 r{0, 0};
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &x, sizeof bytes);
    std::memcpy(&r.significand, bytes, 8);
    std::memcpy(&r.signExponent, bytes + 8, 2);
    return r;
}

// Inverse of split, with the padding bytes zeroed.
long double join(std::uint64_t significand, std::uint16_t signExponent)
{
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &signExponent, 2);
    long double x = 0;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

// Rewrites the encoding as an integer significand times a power of two. The bias 16383 plus the 63
// fraction bits gives 16446, so 1.0, with field 16383, becomes 2^63 with exponent -63.
Extended toSoft(long double x)
{
    const X87 p = split(x);
    const bool negative = (p.signExponent >> 15) != 0;
    const int field = p.signExponent & 0x7FFF;
    if (field == 0x7FFF) {
        // Shifting out the integer bit leaves only the fraction: zero means infinity, anything
        // else NaN.
        return mexsig::Extended{p.significand, 0, negative,
                                (p.significand << 1) ? ExtKind::kNaN : ExtKind::kInfinite};
    }
    // Field 0 cannot use the subtraction, because the format scales subnormals as if their field
    // were 1.
    return Extended{p.significand, field == 0 ? mexsig::kExtMinExponent : field - 16446, negative,
                    ExtKind::kFinite};
}

// The hardware's encoding of a model value: the model's NaN and infinity carry no payload.
X87 encode(const Extended& v)
{
    const std::uint16_t sign = v.negative ? 0x8000 : 0;
    switch (v.kind) {
    case ExtKind::kNaN:
        return {0xC000000000000000u, static_cast<std::uint16_t>(sign | 0x7FFF)};
    case ExtKind::kInfinite:
        return {0x8000000000000000u, static_cast<std::uint16_t>(sign | 0x7FFF)};
    case ExtKind::kFinite:
        break;
    }
    // A clear top bit marks zero or a subnormal, both encoded with field 0. Otherwise the exponent
    // is rebiased, so -63 returns to 16383 for 1.0.
    const bool normal = (v.significand >> 63) != 0;
    const int field = normal ? v.exponent + 16446 : 0;
    return {v.significand, static_cast<std::uint16_t>(sign | field)};
}

// Prints sign and exponent before the significand, so 1.0 reads 3fff:8000000000000000. Raw bits
// keep signed zeros and last-bit differences visible in failure messages.
std::string hex(long double x)
{
    const X87 p = split(x);
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016llx", p.signExponent,
                  static_cast<unsigned long long>(p.significand));
    return text;
}

std::string hex(double x)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

std::string hex(float x)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    char text[12];
    std::snprintf(text, sizeof text, "%08x", bits);
    return text;
}

// Any NaN matches any NaN; otherwise sign, exponent and significand all agree.
bool same(long double hardware, const Extended& model)
{
    if (std::isnan(hardware)) {
        return model.kind == ExtKind::kNaN;
    }
    const X87 want = split(hardware);
    const X87 got = encode(model);
    // Comparing encodings rather than values keeps +0 and -0 distinct, which a floating-point ==
    // would not.
    return want.significand == got.significand && want.signExponent == got.signExponent;
}

bool same(float hardware, float model)
{
    if (std::isnan(hardware) || std::isnan(model)) {
        return std::isnan(hardware) && std::isnan(model);
    }
    // The byte comparison also tells +0 from -0.
    return std::memcmp(&hardware, &model, sizeof model) == 0;
}

// Counts mismatches over `count` cases, printing the first few with their operands.
class MismatchLog {
public:
    void record(bool ok, const std::string& what)
    {
        ++cases_;
        // The counter advances on every mismatch, but only the first ten are printed. The tests
        // therefore still check mismatches() at the end to get the full total.
        if (!ok && ++mismatches_ <= 10) {
            ADD_FAILURE() << what;
        }
    }
    long mismatches() const { return mismatches_; }
    long cases() const { return cases_; }

private:
    long mismatches_ = 0;
    long cases_ = 0;
};

using Rng = std::mt19937_64;

// Lets the environment shrink a sweep: 2000000 cases become 20000 when small sweeps are requested.
long sweep(long count)
{
    return testdata::sweepSize(count);
}

// Significands that make ties and carries likely: a few bits set, runs of ones, or random.
std::uint64_t sparseBits(Rng& rng, int width)
{
    // Every pattern keeps this top bit set, so callers can rely on a significand of exactly
    // `width` bits. For width 4 the patterns include 1000, 1001, 1111, 1100 and 1011. The width
    // must be at least 2, as case 4 takes a remainder by width - 1.
    const std::uint64_t top = std::uint64_t{1} << (width - 1);
    const std::uint64_t all = width == 64 ? ~std::uint64_t{0} : (top << 1) - 1;
    switch (rng() % 6) {
    case 0:
        return top;
    case 1:
        return top | 1u;
    case 2:
        return all;
    case 3:
        return top | (std::uint64_t{1} << (rng() % width));
    case 4:
        return all ^ (std::uint64_t{1} << (rng() % (width - 1)));
    default:
        return (rng() & all) | top;
    }
}

// Reinterprets random bits, so infinities and NaN can occur. One draw in eight has its exponent
// cleared to reach subnormals, which uniform bits would almost never hit.
double randomDoubleBits(Rng& rng)
{
    std::uint64_t bits = rng();
    if (rng() % 8 == 0) {
        bits &= ~(std::uint64_t{0x7FF} << 52);  // subnormal or zero
        if (rng() % 2) {
            // Keeps the sign and the lowest four bits: zero or one of the 15 smallest magnitudes.
            bits &= 0x800000000000000Fu;
        }
    }
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// The 53-bit integer converts exactly and scales to a magnitude in [1, 2), so `exponent` is the
// result's binary exponent while it stays in the normal range. Below that range ldexp may round or
// return zero.
double sparseDouble(Rng& rng, int exponent)
{
    const double m = std::ldexp(static_cast<double>(sparseBits(rng, 53)), -52);
    return (rng() % 2 ? -1.0 : 1.0) * std::ldexp(m, exponent);
}

// Tested in all pairs, these reach inf - inf, signed zeros, and max - (-max), which overflows
// double but stays finite in extended.
const double kDoubleSpecials[] = {0.0,
                                  -0.0,
                                  testdata::kInf,
                                  -testdata::kInf,
                                  testdata::kNaN,
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  1.0,
                                  -1.0};

// a - b pairs: random encodings, near-cancellation, and a b placed around the 64-bit rounding
// point of a (exponent offsets near -64) or far below it.
std::pair<double, double> differenceOperands(Rng& rng)
{
    double a = randomDoubleBits(rng);
    // std::ilogb below needs a finite nonzero value to give a usable exponent, so anything else is
    // replaced. A quarter of the usable values are replaced too, to bring in sparse significands.
    if (!std::isfinite(a) || a == 0 || rng() % 4 == 0) {
        a = sparseDouble(rng, static_cast<int>(rng() % 2000) - 1000);
    }
    const int ea = std::ilogb(a);
    switch (rng() % 5) {
    case 0:
        return {a, randomDoubleBits(rng)};
    case 1: {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &a, sizeof bits);
        // Flips at most the low 52 bits, leaving sign and exponent alone, so the subtraction
        // cancels leading bits. An empty mask gives b equal to a and a zero difference.
        bits ^= rng() & ((std::uint64_t{1} << (rng() % 53)) - 1);
        double b = 0;
        std::memcpy(&b, &bits, sizeof b);
        return {a, b};
    }
    case 2:
    case 3:
        // Places b 59 to 66 binary places below a. The last kept bit of a 64-bit significand lies
        // 63 places down and its half at 64, so b lands on both sides of the rounding decision.
        return {a, sparseDouble(rng, ea - 66 + static_cast<int>(rng() % 8))};
    default:
        return {a, sparseDouble(rng, ea - static_cast<int>(rng() % 1200))};
    }
}

TEST(SoftExtended, DifferenceMatchesHardware)
{
    MismatchLog log;
    auto check = [&log](double a, double b) {
        const long double want = static_cast<long double>(a) - static_cast<long double>(b);
        log.record(same(want, mexsig::extDifference(a, b)),
                   hex(a) + " - " + hex(b) + " want " + hex(want));
    };
    for (double a : kDoubleSpecials) {
        for (double b : kDoubleSpecials) {
            check(a, b);
        }
    }
    Rng rng(11);
    for (long n = sweep(2000000); n > 0; --n) {
        const auto [a, b] = differenceOperands(rng);
        // Both orders are checked, so the smaller operand also appears on the left.
        check(a, b);
        check(b, a);
    }
    EXPECT_EQ(log.mismatches(), 0) << "of " << log.cases();
}

// Produces only finite, canonical encodings: field 0 requires a clear integer bit and any other
// field a set one. Out-of-range fields are clamped, so -5 gives a subnormal or zero and 0x8000
// gives 0x7FFE, never infinity.
long double makeExtended(bool negative, int field, std::uint64_t significand)
{
    if (field <= 0) {
        field = 0;
        significand &= ~(std::uint64_t{1} << 63);
    } else if (field >= 0x7FFF) {
        field = 0x7FFE;
    }
    if (field > 0) {
        significand |= std::uint64_t{1} << 63;
    }
    return join(significand, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field));
}

// Both bounds are inclusive. The lower one may be negative, as it is when sumOperands subtracts
// 140 from a small field; makeExtended then turns it into field 0.
long double randomExtended(Rng& rng, int lo, int hi)
{
    const int field = lo + static_cast<int>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
    return makeExtended(rng() % 2, field, sparseBits(rng, 64));
}

const long double kExtendedSpecials[] = {0.0L,
                                         -0.0L,
                                         HUGE_VALL,
                                         -HUGE_VALL,
                                         std::numeric_limits<long double>::quiet_NaN(),
                                         std::numeric_limits<long double>::denorm_min(),
                                         -std::numeric_limits<long double>::denorm_min(),
                                         std::numeric_limits<long double>::min(),
                                         std::numeric_limits<long double>::max(),
                                         -std::numeric_limits<long double>::max(),
                                         1.0L,
                                         -1.0L};

// Pairs for sums and comparisons: the whole range, exponent gaps from 0 to beyond 128 (ties at
// gap 64), cancellation, subnormal results and sums that overflow.
std::pair<long double, long double> sumOperands(Rng& rng)
{
    const long double a = randomExtended(rng, 1, 0x7FFE);
    const int field = split(a).signExponent & 0x7FFF;
    switch (rng() % 7) {
    case 0:
        return {randomExtended(rng, 0, 0x7FFE), randomExtended(rng, 0, 0x7FFE)};
    case 1:
        return {a, randomExtended(rng, field - 140, field)};
    case 2:
        // Gaps of 62 to 67 places concentrate on the addend that falls at or just past the last
        // kept bit.
        return {a, randomExtended(rng, field - 67, field - 62)};
    case 3:
        return {randomExtended(rng, 0, 70), randomExtended(rng, 0, 70)};
    case 4:
        return {randomExtended(rng, 0x7FF0, 0x7FFE), randomExtended(rng, 0x7FF0, 0x7FFE)};
    // Builds nearly -a by flipping low significand bits and the sign, so the sum cancels down to
    // the flipped part. The integer bit must stay set because the field is nonzero.
    case 5: {
        X87 p = split(a);
        p.significand ^= rng() & ((std::uint64_t{1} << (rng() % 64)) - 1);
        p.significand |= std::uint64_t{1} << 63;
        p.signExponent ^= 0x8000;
        return {a, join(p.significand, p.signExponent)};
    }
    default:
        return {a, kExtendedSpecials[rng() % std::size(kExtendedSpecials)]};
    }
}

TEST(SoftExtended, SumAndComparisonMatchHardware)
{
    MismatchLog sums;
    MismatchLog comparisons;
    auto check = [&](long double a, long double b) {
        const long double want = a + b;
        const std::string operands = hex(a) + ", " + hex(b);
        // The hardware sum relies on long double arithmetic rounding to 64 bits, and the operands
        // enter the model through toSoft without loss.
        sums.record(same(want, mexsig::extAdd(toSoft(a), toSoft(b))),
                    operands + " sum want " + hex(want));
        // Any comparison with NaN is false on the hardware, and the model has to agree.
        comparisons.record((a < b) == mexsig::extLess(toSoft(a), toSoft(b)), operands + " less");
    };
    for (long double a : kExtendedSpecials) {
        for (long double b : kExtendedSpecials) {
            check(a, b);
        }
    }
    Rng rng(12);
    for (long n = sweep(2000000); n > 0; --n) {
        const auto [a, b] = sumOperands(rng);
        check(a, b);
        check(b, a);
        // Doubling raises the exponent and overflows at the top field; adding -a must give +0 in
        // round-to-nearest, whatever the sign of a.
        check(a, a);
        check(a, -a);
    }
    EXPECT_EQ(sums.mismatches(), 0) << "of " << sums.cases();
    EXPECT_EQ(comparisons.mismatches(), 0) << "of " << comparisons.cases();
}

TEST(SoftExtended, RoundingToSingleMatchesHardware)
{
    MismatchLog log;
    auto check = [&log](long double x) {
        const float want = static_cast<float>(x);
        log.record(same(want, mexsig::extToFloat(toSoft(x))), hex(x) + " want " + hex(want));
    };
    for (long double x : kExtendedSpecials) {
        check(x);
    }
    // 16383 is the bias: fields 16383 - 170 .. 16383 + 130 span the single subnormals, the
    // normals and the overflow; sparse significands put bits at and around the rounding point.
    Rng rng(13);
    for (long n = sweep(2000000); n > 0; --n) {
        check(randomExtended(rng, 16383 - 170, 16383 + 130));
        // Concentrates on the single subnormals, whose smallest step is 2^-149, and on both edges
        // of their range.
        check(randomExtended(rng, 16383 - 152, 16383 - 124));
        check(randomExtended(rng, 0, 0x7FFE));
        // Puts 24 significant bits at the top and sets bit 39, exactly half of the last kept
        // place. The low three bits are zero for a true tie or push the value just above it.
        const std::uint64_t near = (sparseBits(rng, 24) << 40) |
                                   ((std::uint64_t{1} << 39) ^ (rng() % 4 == 0 ? 0 : rng() % 8));
        // Exponents run from -126 to 127, all normal singles. At 127 an all-ones significand with
        // a tie rounds up to infinity.
        check(makeExtended(rng() % 2, 16383 - 126 + static_cast<int>(rng() % 254), near));
    }
    EXPECT_EQ(log.mismatches(), 0) << "of " << log.cases();
}

// The kernel's path from two doubles to a single: rounded to 64 bits first, then to 24. A double
// tie at the 24-bit point minus a tiny b shows whether the first rounding erased b.
TEST(SoftExtended, DoubleRoundingMatchesHardware)
{
    MismatchLog log;
    auto check = [&log](double a, double b) {
        const float want =
            static_cast<float>(static_cast<long double>(a) - static_cast<long double>(b));
        // Take a = 1 + 2^-24 and b = -2^-70. Rounding to 64 bits drops b, and the remaining tie
        // goes to even, giving 1.0; a single direct rounding would give 1 + 2^-23. The model must
        // reproduce the two-step result.
        log.record(same(want, mexsig::extToFloat(mexsig::extDifference(a, b))),
                   hex(a) + " - " + hex(b) + " want " + hex(want));
    };
    Rng rng(14);
    for (long n = sweep(1000000); n > 0; --n) {
        const int e = static_cast<int>(rng() % 300) - 170;
        const double single = std::ldexp(static_cast<double>(sparseBits(rng, 24)), e);
        // Singles have no bits below 2^-149, so the half step added next never shrinks below
        // 2^-150.
        const int ulp = e < -149 ? -149 : e;
        const double tie = single + (rng() % 2 ? 1 : -1) * std::ldexp(1.0, ulp - 1);
        // This b sits 60 to 71 places below the tie, around the point where the first rounding
        // loses it; the next check widens that to 0 to 79 places.
        check(tie, sparseDouble(rng, std::ilogb(tie) - 60 - static_cast<int>(rng() % 12)));
        check(tie, sparseDouble(rng, std::ilogb(tie) - static_cast<int>(rng() % 80)));
        const auto [a, b] = differenceOperands(rng);
        check(a, b);
    }
    EXPECT_EQ(log.mismatches(), 0) << "of " << log.cases();
}

TEST(SoftExtended, SinglesAndSquaresMatchHardware)
{
    MismatchLog log;
    auto check = [&log](std::uint32_t bits) {
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        const long double x = f;
        log.record(same(x, mexsig::extFromFloat(f)), hex(f) + " widened");
        // Squaring a 24-bit significand needs at most 48 bits, so the hardware product is exact
        // and serves as a strict reference.
        log.record(same(x * x, mexsig::extSquare(f)), hex(f) + " squared");
    };
    // Walks outward from the format's edges: zero and the smallest subnormals in both signs,
    // infinity and the NaNs after it, and the largest finite values downwards.
    for (std::uint32_t bits = 0; bits < 0x1000; ++bits) {
        check(bits);
        check(bits | 0x80000000u);
        check(bits | 0x7F800000u);
        check(0x7F7FFFFFu - bits);
    }
    Rng rng(15);
    for (long n = sweep(2000000); n > 0; --n) {
        check(static_cast<std::uint32_t>(rng()));
    }
    EXPECT_EQ(log.mismatches(), 0) << "of " << log.cases();
}

// The distance of the alignment kernel: differences rounded to single, squared, summed.
TEST(SoftExtended, DistanceSumsMatchHardware)
{
    MismatchLog log;
    Rng rng(16);
    for (long n = sweep(200000); n > 0; --n) {
        // Hardware and model totals advance side by side and are compared only after the last
        // component, so an error in any step can carry through to the result.
        long double want = 0;
        Extended got = mexsig::extFromFloat(0.0f);
        const int components = 1 + static_cast<int>(rng() % 16);
        std::string operands;
        for (int k = 0; k < components; ++k) {
            const auto [a, b] = differenceOperands(rng);
            // The conversion to float before widening matters: the hardware side must square the
            // same rounded difference as the model.
            const long double d =
                static_cast<float>(static_cast<long double>(a) - static_cast<long double>(b));
            want += d * d;
            const float single = mexsig::extToFloat(mexsig::extDifference(a, b));
            got = mexsig::extAdd(got, mexsig::extSquare(single));
            operands += hex(a) + "-" + hex(b) + " ";
        }
        log.record(same(static_cast<float>(want), mexsig::extToFloat(got)), operands);
    }
    EXPECT_EQ(log.mismatches(), 0) << "of " << log.cases();
}

#else

// Reports a visible skip, so a platform without the format does not look as if the comparison had
// passed.
TEST(SoftExtended, NeedsTheX87FormatToCompare)
{
    GTEST_SKIP() << "long double is not the 64-bit-significand format here";
}

#endif

}  // namespace
