/* GCC 12 on x86 wrongly stores a 32-byte constant whose upper words are zero and whose lower
   words are all equal: {1.0, 1.0, 0.0, 0.0} comes out as a broadcast of its first word,
   {1.0, 1.0, 1.0, 1.0}. It happens wherever AVX-512 is enabled, by -march or by a target
   attribute in a baseline build, on 64-bit and 32-bit x86 alike. Valid C and C++; tools/fpflags.sh
   builds and runs it with a route's own compiler and flags.
   Exit status: 0 stored right, 1 the fault, 77 this CPU cannot run the AVX-512 functions. */
#include <string.h>

#if defined(__GNUC__) && !defined(__clang__)
#define MEXSIG_KEEP __attribute__((noipa))
#else
#define MEXSIG_KEEP __attribute__((noinline))
#endif

#if defined(__x86_64__) || defined(__i386__)
#define MEXSIG_X86 1
#endif

/* Doubles give a 64-bit broadcast (x86-64 only); 32-bit words a 32-bit one (i386 too). */
#define MEXSIG_STORES(name, attribute)                                                           \
    attribute MEXSIG_KEEP static void name##Doubles(double* p)                                   \
    {                                                                                            \
        const double init[4] = {1.0, 1.0, 0.0, 0.0};                                             \
        memcpy(p, init, sizeof init);                                                            \
    }                                                                                            \
    attribute MEXSIG_KEEP static void name##Words(unsigned* p)                                   \
    {                                                                                            \
        const unsigned init[8] = {7, 7, 7, 7, 0, 0, 0, 0};                                       \
        memcpy(p, init, sizeof init);                                                            \
    }

MEXSIG_STORES(build, )
#ifdef MEXSIG_X86
MEXSIG_STORES(avx512, __attribute__((target("avx512f,avx512vl,avx512bw,avx512dq"))))
#endif

static int wrong(void (*doubles)(double*), void (*words)(unsigned*))
{
    double d[4];
    unsigned w[8];
    int bad = 0;
    doubles(d);
    words(w);
    bad |= d[0] != 1.0 || d[1] != 1.0 || d[2] != 0.0 || d[3] != 0.0;
    for (int i = 0; i < 8; ++i) {
        bad |= w[i] != (i < 4 ? 7u : 0u);
    }
    return bad;
}

int main(void)
{
    if (wrong(buildDoubles, buildWords)) {
        return 1;
    }
#ifdef MEXSIG_X86
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx512f")) {
        return 77;
    }
    if (wrong(avx512Doubles, avx512Words)) {
        return 1;
    }
#endif
    return 0;
}
