// The run-time test for the 8-lane paths, one place for every kernel that has them: each is
// compiled for avx512f, avx512vl and avx512dq and must not run where any of them is missing.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
namespace mexsig {
namespace {

inline bool cpuHasAvx512Lanes()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512dq");
}

}  // namespace
}  // namespace mexsig
#endif
