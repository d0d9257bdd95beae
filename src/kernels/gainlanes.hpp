// Lane types for the gain-control passes: plain doubles everywhere, SSE2 pairs on x86-64 (its
// baseline) and, on x86, AVX2 quadruples and AVX-512 octuples, each compiled for its own target
// alone and chosen at run time. Every lane operation is the single IEEE double operation of the
// scalar code.
#pragma once

#include <algorithm>
#include <cstddef>

#include "gainstage.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#define MEXSIG_GAIN_SSE2 1
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define MEXSIG_GAIN_AVX2 1
#endif

// Code for one instruction set only, whatever the build's baseline: GCC takes a pragma, Clang
// an attribute on every function in the region.
#if defined(__clang__)
#define MEXSIG_TARGET_BEGIN_AVX2 \
    _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define MEXSIG_TARGET_BEGIN_AVX512 \
    _Pragma("clang attribute push(__attribute__((target(\"avx512f,avx512vl,avx512dq\"))), apply_to = function)")
#define MEXSIG_TARGET_END _Pragma("clang attribute pop")
#else
#define MEXSIG_TARGET_BEGIN_AVX2 _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define MEXSIG_TARGET_BEGIN_AVX512 \
    _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f,avx512vl,avx512dq\")")
#define MEXSIG_TARGET_END _Pragma("GCC pop_options")
#endif

namespace mexsig {
namespace {

namespace portable {

struct Lanes {
    using V = double;
    static constexpr std::size_t kWidth = 1;
    static V load(const double* p) { return *p; }
    static void store(double* p, V v) { *p = v; }
    static V splat(double x) { return x; }
    static V shiftIn(double left, V) { return left; }
    static V shiftInRight(V, double right) { return right; }
    static V joinLeft(V previous, V) { return previous; }
    static V joinRight(V, V next) { return next; }
    static V edgeLeft(V s) { return s; }
    static V edgeRight(V s) { return s; }
    static double last(V s) { return s; }
    static V add(V a, V b) { return a + b; }
    static V sub(V a, V b) { return a - b; }
    static V mul(V a, V b) { return a * b; }
    static V div(V a, V b) { return a / b; }
    static V abs(V a) { return std::fabs(a); }
    static V limit(V, V v) { return limitState(v); }
};

#include "gainpass_body.hpp"

}  // namespace portable

#if defined(MEXSIG_GAIN_SSE2)
namespace sse2 {

struct Lanes {
    using V = __m128d;
    static constexpr std::size_t kWidth = 2;
    static V load(const double* p) { return _mm_loadu_pd(p); }
    static void store(double* p, V v) { _mm_storeu_pd(p, v); }
    static V splat(double x) { return _mm_set1_pd(x); }
    // [left, s0]: each lane's left neighbour from before the update.
    static V shiftIn(double left, V s) { return _mm_unpacklo_pd(_mm_set_sd(left), s); }
    // [s1, right]: each lane's right neighbour.
    static V shiftInRight(V s, double right) { return _mm_shuffle_pd(s, _mm_set1_pd(right), 1); }
    static double last(V s) { return _mm_cvtsd_f64(_mm_unpackhi_pd(s, s)); }
    // [previous1, s0] and [s1, next0]: the neighbours from the blocks beside this one.
    static V joinLeft(V previous, V s) { return _mm_shuffle_pd(previous, s, 1); }
    static V joinRight(V s, V next) { return _mm_shuffle_pd(s, next, 1); }
    // [s0, s0] and [s1, s1]: at the edges a channel is its own neighbour.
    static V edgeLeft(V s) { return _mm_unpacklo_pd(s, s); }
    static V edgeRight(V s) { return _mm_unpackhi_pd(s, s); }
    static V add(V a, V b) { return _mm_add_pd(a, b); }
    static V sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm_mul_pd(a, b); }
    static V div(V a, V b) { return _mm_div_pd(a, b); }
    static V abs(V a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
    // minpd returns its second operand unless the first is smaller: v unless limit < v, so a
    // NaN is kept, as in limitState.
    static V limit(V limit, V v) { return _mm_min_pd(limit, v); }
};

#include "gainpass_body.hpp"

}  // namespace sse2
#endif

#if defined(MEXSIG_GAIN_AVX2)
MEXSIG_TARGET_BEGIN_AVX2
namespace avx2 {

struct Lanes {
    using V = __m256d;
    static constexpr std::size_t kWidth = 4;
    static V load(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
    static V splat(double x) { return _mm256_set1_pd(x); }
    // [left, s0, s1, s2]: each lane's left neighbour from before the update.
    static V shiftIn(double left, V s)
    {
        return _mm256_blend_pd(_mm256_permute4x64_pd(s, 0x90), _mm256_set1_pd(left), 0x1);
    }
    // [s1, s2, s3, right]: each lane's right neighbour.
    static V shiftInRight(V s, double right)
    {
        return _mm256_blend_pd(_mm256_permute4x64_pd(s, 0xF9), _mm256_set1_pd(right), 0x8);
    }
    static double last(V s)
    {
        return _mm256_cvtsd_f64(_mm256_permute4x64_pd(s, 3));
    }
    // [previous3, s0, s1, s2] and [s1, s2, s3, next0].
    static V joinLeft(V previous, V s)
    {
        return _mm256_shuffle_pd(_mm256_permute2f128_pd(previous, s, 0x21), s, 0x5);
    }
    static V joinRight(V s, V next)
    {
        return _mm256_shuffle_pd(s, _mm256_permute2f128_pd(s, next, 0x21), 0x5);
    }
    // [s0, s0, s1, s2] and [s1, s2, s3, s3].
    static V edgeLeft(V s) { return _mm256_permute4x64_pd(s, 0x90); }
    static V edgeRight(V s) { return _mm256_permute4x64_pd(s, 0xF9); }
    static V add(V a, V b) { return _mm256_add_pd(a, b); }
    static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static V div(V a, V b) { return _mm256_div_pd(a, b); }
    static V abs(V a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
    static V limit(V limit, V v) { return _mm256_min_pd(limit, v); }
};

#include "gainpass_body.hpp"

}  // namespace avx2
MEXSIG_TARGET_END

MEXSIG_TARGET_BEGIN_AVX512
// GCC 12 warns about the deliberately undefined upper lanes inside its own AVX-512 intrinsics.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
namespace avx512 {

struct Lanes {
    using V = __m512d;
    static constexpr std::size_t kWidth = 8;
    static V load(const double* p) { return _mm512_loadu_pd(p); }
    static void store(double* p, V v) { _mm512_storeu_pd(p, v); }
    static V splat(double x) { return _mm512_set1_pd(x); }
    // alignr takes the top lane of its second operand and the low seven of its first.
    static V shiftIn(double left, V s)
    {
        return _mm512_castsi512_pd(_mm512_alignr_epi64(
            _mm512_castpd_si512(s), _mm512_castpd_si512(_mm512_set1_pd(left)), 7));
    }
    static V shiftInRight(V s, double right)
    {
        return _mm512_castsi512_pd(_mm512_alignr_epi64(
            _mm512_castpd_si512(_mm512_set1_pd(right)), _mm512_castpd_si512(s), 1));
    }
    static double last(V s)
    {
        return _mm512_cvtsd_f64(_mm512_permutexvar_pd(_mm512_set1_epi64(7), s));
    }
    static V joinLeft(V previous, V s)
    {
        return _mm512_castsi512_pd(
            _mm512_alignr_epi64(_mm512_castpd_si512(s), _mm512_castpd_si512(previous), 7));
    }
    static V joinRight(V s, V next)
    {
        return _mm512_castsi512_pd(
            _mm512_alignr_epi64(_mm512_castpd_si512(next), _mm512_castpd_si512(s), 1));
    }
    static V edgeLeft(V s)
    {
        return _mm512_permutexvar_pd(_mm512_set_epi64(6, 5, 4, 3, 2, 1, 0, 0), s);
    }
    static V edgeRight(V s)
    {
        return _mm512_permutexvar_pd(_mm512_set_epi64(7, 7, 6, 5, 4, 3, 2, 1), s);
    }
    static V add(V a, V b) { return _mm512_add_pd(a, b); }
    static V sub(V a, V b) { return _mm512_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm512_mul_pd(a, b); }
    static V div(V a, V b) { return _mm512_div_pd(a, b); }
    static V abs(V a) { return _mm512_andnot_pd(_mm512_set1_pd(-0.0), a); }
    static V limit(V limit, V v) { return _mm512_min_pd(limit, v); }
};

#include "gainpass_body.hpp"

}  // namespace avx512
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
MEXSIG_TARGET_END
#endif

}  // namespace
}  // namespace mexsig
