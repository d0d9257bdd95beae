// Refuses to compile a kernel under settings that change its results. -ffp-contract=off has no
// predefined macro, so a test checks that one; these two can be caught here.
#pragma once

#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "mexsig kernels must not be built with -ffast-math or -ffinite-math-only"
#endif

#if defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ != 0 && __FLT_EVAL_METHOD__ != -1
#error "double arithmetic must be evaluated in double: on 32-bit x86 build with -msse2 -mfpmath=sse"
#endif
