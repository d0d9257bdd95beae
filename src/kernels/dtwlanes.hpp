// Lane types of the alignment: plain doubles everywhere (one lane, the same certificates), and
// on x86 AVX2 (4 lanes) and AVX-512 (8 lanes), each compiled for its own target and chosen at
// run time. Every lane operation is one IEEE double operation or an exact integer test on the
// bits; nothing is fused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define MEXSIG_DTW_X86 1
#endif

namespace mexsig {
namespace {

// Bit l of a lane mask spread to bits 2l and 2l + 1 (only the low one set).
constexpr std::uint16_t spreadBits(unsigned m)
{
    std::uint16_t r = 0;
    for (unsigned l = 0; l < 8; ++l) {
        r = static_cast<std::uint16_t>(r | (((m >> l) & 1u) << (2 * l)));
    }
    return r;
}

struct SpreadTable {
    std::uint16_t v[256];
    constexpr SpreadTable() : v()
    {
        for (unsigned m = 0; m < 256; ++m) {
            v[m] = spreadBits(m);
        }
    }
};
constexpr SpreadTable kSpread{};

constexpr std::uint32_t kFltMaxBits = 0x7F7FFFFFu;
constexpr long long kFltMaxDouble = 0x47EFFFFFE0000000LL;  // the bits of FLT_MAX as a double
constexpr std::uint32_t kTameBits = 0x5F000000u;  // 2^63 as a single

inline std::uint32_t singleBits(float f)
{
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// The bits of a run of singles: the least of those not zero (kNoLow if none) and the greatest of
// those not FLT_MAX (0 if none). Nonnegative singles order like their bits.
struct SingleRange {
    static constexpr std::uint32_t kNoLow = 0xFFFFFFFFu;
    std::uint32_t lo = kNoLow;
    std::uint32_t hi = 0;
    void take(std::uint32_t b)
    {
        lo = b != 0 && b < lo ? b : lo;
        hi = b != kFltMaxBits && b > hi ? b : hi;
    }
    void merge(SingleRange o)
    {
        lo = o.lo < lo ? o.lo : lo;
        hi = o.hi > hi ? o.hi : hi;
    }
};

// Lane ranges kept as one less than the least bits (zero wraps to the largest word, out of the
// way of the minimum) and as the greatest bits (FLT_MAX already zero), merged into r.
inline void mergeLaneRanges(const std::uint32_t* lessOne, const std::uint32_t* hi, int lanes,
                            SingleRange* r)
{
    for (int i = 0; i < lanes; ++i) {
        r->merge({lessOne[i] + 1u == 0 ? SingleRange::kNoLow : lessOne[i] + 1u, hi[i]});
    }
}

// Appends cell x + l to fails for each bit l of bad; returns the new count.
inline std::size_t listFailures(unsigned bad, std::size_t x, int* fails, std::size_t failed)
{
    while (bad != 0) {
        fails[failed++] = static_cast<int>(x) + __builtin_ctz(bad);
        bad &= bad - 1;
    }
    return failed;
}

// Codes of lanes: 2 (diagonal) less 1 where code 1 was taken, plus 1 where code 3 was; the two
// masks never share a lane, so no lane borrows from its neighbour.
inline unsigned packCodes(unsigned take1, unsigned take3, unsigned diagonals)
{
    return diagonals - kSpread.v[take1] + kSpread.v[take3];
}

namespace dtwPortable {

struct Lanes {
    using V = double;
    using M = bool;
    static constexpr std::size_t kWidth = 1;
    static constexpr unsigned kAll = 1;
    static V splat(double x) { return x; }
    static V load(const double* p) { return *p; }
    static V loadSingle(const float* p) { return static_cast<double>(*p); }
    static void storeSingle(float* p, V v) { *p = static_cast<float>(v); }
    // The stores that also note the range of what they store (see SingleRange).
    using Range = SingleRange;
    static Range noRange() { return SingleRange{}; }
    static void storeNoting(float* p, V v, Range& r)
    {
        *p = static_cast<float>(v);
        r.take(singleBits(*p));
    }
    static void storeCounted(float* p, V v, M, Range& r) { storeNoting(p, v, r); }
    static void finishRange(const Range& r, SingleRange* out) { out->merge(r); }
    static constexpr bool kTamesByRange = false;  // the range leaves FLT_MAX out
    static V toSingle(V v) { return static_cast<double>(static_cast<float>(v)); }
    // The last lane of `last` followed by all but the last lane of `v`.
    static constexpr bool kCarry = true;
    static V shiftIn(V last, V) { return last; }
    static M shiftInM(M last, M) { return last; }
    static V add(V a, V b) { return a + b; }
    static V sub(V a, V b) { return a - b; }
    static V mul(V a, V b) { return a * b; }
    // Only the value matters here, never which operand a NaN came from: a NaN fails anyway.
    static V max(V a, V b) { return a > b ? a : b; }
    static V min(V a, V b) { return a < b ? a : b; }
    static M eq(V a, V b) { return a == b; }
    static M lt(V a, V b) { return a < b; }
    static M ge(V a, V b) { return a >= b; }
    static M none() { return false; }
    static M nonZero(V v) { return v != 0.0; }
    static M andM(M a, M b) { return a && b; }
    static M orM(M a, M b) { return a || b; }
    static M notM(M a) { return !a; }
    static M andNotM(M a, M b) { return !a && b; }
    static V blend(V a, V b, M m) { return m ? b : a; }
    static unsigned bits(M m) { return m ? 1u : 0u; }
    static std::uint64_t raw(V v)
    {
        std::uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    }
    // The 29 bits a single drops from a double's significand are exactly half of its unit.
    static M singleMidpoint(V v) { return (raw(v) & 0x1FFFFFFFu) == 0x10000000u; }
    static M nearMidpoint(V v, std::int64_t margin)
    {
        const std::int64_t t = static_cast<std::int64_t>(raw(v) & 0x1FFFFFFFu) - 0x10000000;
        return t <= margin && t >= -margin;
    }
    // Rounding to single for the plain certificate (see distanceCellsWith): one lane converts.
    using Ties = bool;
    static Ties noTies() { return false; }
    static V halfUp(V d) { return d; }
    static Ties noteTie(Ties t, V r) { return t || singleMidpoint(r); }
    static V dropHalf(V r) { return toSingle(r); }
    static M anyTie(Ties t) { return t; }
    static void rangeBits(const float* p, std::size_t count, SingleRange* r)
    {
        for (std::size_t x = 0; x < count; ++x) {
            r->take(singleBits(p[x]));
        }
    }
    static void storeCodes(std::uint8_t* codes, std::size_t x, unsigned take1, unsigned take3)
    {
        const unsigned shift = 2 * (x & 3);
        const unsigned code = 2 - take1 + take3;
        codes[x >> 2] = static_cast<std::uint8_t>((codes[x >> 2] & ~(3u << shift)) | (code << shift));
    }
};

#include "dtw_lanes.inc"

}  // namespace dtwPortable

#if defined(MEXSIG_DTW_X86)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace dtwAvx2 {

struct Lanes {
    using V = __m256d;
    using M = __m256d;
    static constexpr std::size_t kWidth = 4;
    static constexpr unsigned kAll = 0xF;
    static V splat(double x) { return _mm256_set1_pd(x); }
    static V load(const double* p) { return _mm256_loadu_pd(p); }
    static V loadSingle(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
    static void storeSingle(float* p, V v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
    // In the bits of the singles, as mergeLaneRanges takes them.
    struct Range {
        __m128i lo;
        __m128i hi;
    };
    static Range noRange() { return {_mm_set1_epi32(-1), _mm_setzero_si128()}; }
    static void storeNoting(float* p, V v, Range& r)
    {
        const __m128 f = _mm256_cvtpd_ps(v);
        _mm_storeu_ps(p, f);
        const __m128i b = _mm_castps_si128(f);
        r.lo = _mm_min_epu32(r.lo, _mm_sub_epi32(b, _mm_set1_epi32(1)));
        const __m128i top = _mm_cmpeq_epi32(b, _mm_set1_epi32(static_cast<int>(kFltMaxBits)));
        r.hi = _mm_max_epu32(r.hi, _mm_andnot_si128(top, b));
    }
    static void storeCounted(float* p, V v, M, Range& r) { storeNoting(p, v, r); }
    static constexpr bool kTamesByRange = false;
    static void finishRange(const Range& r, SingleRange* out)
    {
        alignas(16) std::uint32_t lo[4];
        alignas(16) std::uint32_t hi[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lo), r.lo);
        _mm_store_si128(reinterpret_cast<__m128i*>(hi), r.hi);
        mergeLaneRanges(lo, hi, 4, out);
    }
    // A cross-lane shift costs two shuffles here, more than converting again.
    static constexpr bool kCarry = false;
    static V shiftIn(V last, V v)
    {
        return _mm256_blend_pd(_mm256_permute4x64_pd(v, 0x90), _mm256_permute4x64_pd(last, 0xFF), 1);
    }
    static M shiftInM(M last, M m) { return shiftIn(last, m); }
    static V toSingle(V v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
    static V add(V a, V b) { return _mm256_add_pd(a, b); }
    static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static V max(V a, V b) { return _mm256_max_pd(a, b); }
    static V min(V a, V b) { return _mm256_min_pd(a, b); }
    static M eq(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
    static M lt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
    static M ge(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    static M none() { return _mm256_setzero_pd(); }
    static M nonZero(V v) { return _mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_NEQ_UQ); }
    static M andM(M a, M b) { return _mm256_and_pd(a, b); }
    static M orM(M a, M b) { return _mm256_or_pd(a, b); }
    static M notM(M a) { return _mm256_xor_pd(a, _mm256_castsi256_pd(_mm256_set1_epi64x(-1))); }
    static M andNotM(M a, M b) { return _mm256_andnot_pd(a, b); }
    static V blend(V a, V b, M m) { return _mm256_blendv_pd(a, b, m); }
    static unsigned bits(M m) { return static_cast<unsigned>(_mm256_movemask_pd(m)); }
    static __m256i low29(V v)
    {
        return _mm256_and_si256(_mm256_castpd_si256(v), _mm256_set1_epi64x(0x1FFFFFFF));
    }
    static M singleMidpoint(V v)
    {
        return _mm256_castsi256_pd(_mm256_cmpeq_epi64(low29(v), _mm256_set1_epi64x(0x10000000)));
    }
    // t - (2^28 - margin) in [0, 2 margin].
    static M nearMidpoint(V v, std::int64_t margin)
    {
        const __m256i u = _mm256_sub_epi64(low29(v), _mm256_set1_epi64x(0x10000000 - margin));
        const __m256i outside = _mm256_or_si256(_mm256_cmpgt_epi64(_mm256_setzero_si256(), u),
                                                _mm256_cmpgt_epi64(u, _mm256_set1_epi64x(2 * margin)));
        return _mm256_castsi256_pd(_mm256_xor_si256(outside, _mm256_set1_epi64x(-1)));
    }
    // The least low 29 bits of the rounded values so far, in the low half of each lane (the
    // high half stays zero); zero where one was a tie.
    using Ties = __m256i;
    static Ties noTies() { return _mm256_set1_epi64x(0x1FFFFFFF); }
    static V halfUp(V d)
    {
        return _mm256_castsi256_pd(
            _mm256_add_epi64(_mm256_castpd_si256(d), _mm256_set1_epi64x(0x10000000)));
    }
    static Ties noteTie(Ties t, V r) { return _mm256_min_epu32(t, low29(r)); }
    static V dropHalf(V r)
    {
        return _mm256_andnot_pd(_mm256_castsi256_pd(_mm256_set1_epi64x(0x1FFFFFFF)), r);
    }
    static M anyTie(Ties t)
    {
        return _mm256_castsi256_pd(_mm256_cmpeq_epi64(t, _mm256_setzero_si256()));
    }
    static void storeCodes(std::uint8_t* codes, std::size_t x, unsigned take1, unsigned take3)
    {
        codes[x >> 2] = static_cast<std::uint8_t>(packCodes(take1, take3, 0xAA));
    }
    // As storeNoting keeps them, eight singles at a time.
    static void rangeBits(const float* p, std::size_t count, SingleRange* r)
    {
        const __m256i one = _mm256_set1_epi32(1);
        const __m256i top = _mm256_set1_epi32(static_cast<int>(kFltMaxBits));
        __m256i lo = _mm256_set1_epi32(-1);
        __m256i hi = _mm256_setzero_si256();
        std::size_t x = 0;
        for (; x + 8 <= count; x += 8) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x));
            lo = _mm256_min_epu32(lo, _mm256_sub_epi32(v, one));
            hi = _mm256_max_epu32(hi, _mm256_andnot_si256(_mm256_cmpeq_epi32(v, top), v));
        }
        alignas(32) std::uint32_t l[8];
        alignas(32) std::uint32_t h[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(l), lo);
        _mm256_store_si256(reinterpret_cast<__m256i*>(h), hi);
        mergeLaneRanges(l, h, 8, r);
        for (; x < count; ++x) {
            r->take(singleBits(p[x]));
        }
    }
};

#include "dtw_lanes.inc"

}  // namespace dtwAvx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f")
#endif
// GCC 12's AVX-512 conversion intrinsics start from an undefined vector and warn about it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
namespace dtwAvx512 {

struct Lanes {
    using V = __m512d;
    using M = __mmask8;
    static constexpr std::size_t kWidth = 8;
    static constexpr unsigned kAll = 0xFF;
    static V splat(double x) { return _mm512_set1_pd(x); }
    static V load(const double* p) { return _mm512_loadu_pd(p); }
    static V loadSingle(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
    static void storeSingle(float* p, V v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
    // On the doubles before rounding, in their bits, which order like the values for those not
    // negative (a NaN of either sign, and anything negative, lies above infinity): the least
    // double rounds to the least single, the greatest to the greatest. Zeros are left out of the
    // least, FLT_MAX out of the greatest (a double just above it that rounds to it stays in,
    // which only makes the range wider).
    struct Range {
        __m512i lo;
        __m512i hi;
    };
    static Range noRange() { return {_mm512_set1_epi64(-1), _mm512_setzero_si512()}; }
    static void storeNoting(float* p, V v, Range& r)
    {
        storeSingle(p, v);
        const __m512i b = _mm512_castpd_si512(v);
        r.lo = _mm512_mask_min_epu64(r.lo, _mm512_test_epi64_mask(b, b), r.lo, b);
        const __mmask8 notTop = _mm512_cmpneq_epu64_mask(b, _mm512_set1_epi64(kFltMaxDouble));
        r.hi = _mm512_mask_max_epu64(r.hi, notTop, r.hi, b);
    }
    // Distances: the least over the lanes `counted`, none of them zero (the others the caller
    // recomputes and notes itself), FLT_MAX kept in the greatest, which then tells whether every
    // distance stored is tame.
    static constexpr bool kTamesByRange = true;
    static void storeCounted(float* p, V v, M counted, Range& r)
    {
        storeSingle(p, v);
        const __m512i b = _mm512_castpd_si512(v);
        r.lo = _mm512_mask_min_epu64(r.lo, counted, r.lo, b);
        r.hi = _mm512_max_epu64(r.hi, b);
    }
    static void finishRange(const Range& r, SingleRange* out)
    {
        const auto single = [](std::uint64_t bits) {
            double d = 0.0;
            std::memcpy(&d, &bits, sizeof d);
            return singleBits(static_cast<float>(d));
        };
        const std::uint64_t lo = static_cast<std::uint64_t>(_mm512_reduce_min_epu64(r.lo));
        const std::uint64_t hi = static_cast<std::uint64_t>(_mm512_reduce_max_epu64(r.hi));
        // A lane with a NaN keeps it as a NaN, whatever rounding to single does to its payload.
        out->merge({lo + 1 == 0 ? SingleRange::kNoLow : single(lo), hi == 0 ? 0u : single(hi)});
    }
    static constexpr bool kCarry = true;
    static V shiftIn(V last, V v)
    {
        return _mm512_castsi512_pd(
            _mm512_alignr_epi64(_mm512_castpd_si512(v), _mm512_castpd_si512(last), 7));
    }
    static M shiftInM(M last, M m) { return static_cast<M>((m << 1) | (last >> 7)); }
    static V toSingle(V v) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(v)); }
    static V add(V a, V b) { return _mm512_add_pd(a, b); }
    static V sub(V a, V b) { return _mm512_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm512_mul_pd(a, b); }
    static V max(V a, V b) { return _mm512_max_pd(a, b); }
    static V min(V a, V b) { return _mm512_min_pd(a, b); }
    static M eq(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
    static M lt(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
    static M ge(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
    static M none() { return 0; }
    static M nonZero(V v)
    {
        return _mm512_test_epi64_mask(_mm512_castpd_si512(v), _mm512_castpd_si512(v));
    }
    static M andM(M a, M b) { return static_cast<M>(a & b); }
    static M orM(M a, M b) { return static_cast<M>(a | b); }
    static M notM(M a) { return static_cast<M>(~a); }
    static M andNotM(M a, M b) { return static_cast<M>(~a & b); }
    static V blend(V a, V b, M m) { return _mm512_mask_blend_pd(m, a, b); }
    static unsigned bits(M m) { return m; }
    static __m512i low29(V v)
    {
        return _mm512_and_si512(_mm512_castpd_si512(v), _mm512_set1_epi64(0x1FFFFFFF));
    }
    static M singleMidpoint(V v)
    {
        return _mm512_cmpeq_epi64_mask(low29(v), _mm512_set1_epi64(0x10000000));
    }
    static M nearMidpoint(V v, std::int64_t margin)
    {
        const __m512i u = _mm512_sub_epi64(low29(v), _mm512_set1_epi64(0x10000000 - margin));
        return _mm512_cmp_epu64_mask(u, _mm512_set1_epi64(2 * margin), _MM_CMPINT_LE);
    }
    // Lanes with no tie yet.
    using Ties = __mmask8;
    static Ties noTies() { return 0xFF; }
    static V halfUp(V d)
    {
        return _mm512_castsi512_pd(
            _mm512_add_epi64(_mm512_castpd_si512(d), _mm512_set1_epi64(0x10000000)));
    }
    static Ties noteTie(Ties t, V r)
    {
        return _mm512_mask_test_epi64_mask(t, _mm512_castpd_si512(r), _mm512_set1_epi64(0x1FFFFFFF));
    }
    static V dropHalf(V r)
    {
        return _mm512_castsi512_pd(_mm512_andnot_si512(_mm512_set1_epi64(0x1FFFFFFF),
                                                       _mm512_castpd_si512(r)));
    }
    static M anyTie(Ties t) { return static_cast<M>(~t); }
    static void storeCodes(std::uint8_t* codes, std::size_t x, unsigned take1, unsigned take3)
    {
        const std::uint16_t packed = static_cast<std::uint16_t>(packCodes(take1, take3, 0xAAAA));
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(packed),
                                       static_cast<std::uint8_t>(packed >> 8)};
        std::memcpy(codes + (x >> 2), bytes, 2);
    }
};

#include "dtw_lanes.inc"

}  // namespace dtwAvx512
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

}  // namespace
}  // namespace mexsig
