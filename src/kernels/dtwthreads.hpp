// How many threads an alignment may use: MEXSIG_THREADS caps it (1 means one thread), and the
// default is the CPUs this process may run on.
#pragma once

#include <cstdlib>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace mexsig {
namespace {

inline int cpusAvailable()
{
#if defined(__linux__) && defined(CPU_COUNT)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return count;
        }
    }
#endif
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
}

// A positive MEXSIG_THREADS below the CPU count lowers it; anything else is ignored.
inline int defaultThreads()
{
    int count = cpusAvailable();
    if (const char* cap = std::getenv("MEXSIG_THREADS")) {
        char* end = nullptr;
        const long value = std::strtol(cap, &end, 10);
        if (end != cap && *end == '\0' && value > 0 && value < count) {
            count = static_cast<int>(value);
        }
    }
    return count;
}

}  // namespace
}  // namespace mexsig
