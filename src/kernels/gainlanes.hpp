// Lane types for the gain-control passes: plain doubles everywhere, SSE2 pairs on x86-64 (its
// baseline) and, with GCC on x86, AVX2 quadruples compiled for that target alone and chosen at
// run time. Every lane operation is the single IEEE double operation of the scalar code.
#pragma once

#include <algorithm>
#include <cstddef>

#include "gainstage.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#define MEXSIG_GAIN_SSE2 1
#endif
#if defined(__GNUC__) && !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define MEXSIG_GAIN_AVX2 1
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
#pragma GCC push_options
#pragma GCC target("avx2")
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
    static V add(V a, V b) { return _mm256_add_pd(a, b); }
    static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static V div(V a, V b) { return _mm256_div_pd(a, b); }
    static V abs(V a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
    static V limit(V limit, V v) { return _mm256_min_pd(limit, v); }
};

#include "gainpass_body.hpp"

}  // namespace avx2
#pragma GCC pop_options
#endif

}  // namespace
}  // namespace mexsig
