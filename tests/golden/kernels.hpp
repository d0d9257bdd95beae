// Every kernel with golden cases. Adding one: a <kernel>_golden.hpp with a function that
// records its cases, a line below, then the lines of golden.txt regenerated on x86-64.
// A kernel whose header is not in src/ yet has its lines in golden.txt but is not run.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "golden/biqchain_golden.hpp"
#include "golden/extended_golden.hpp"
#include "golden/golden.hpp"
#if __has_include("gaincontrol.hpp")
#include "golden/gaincontrol_golden.hpp"
#define MEXSIG_GOLDEN_GAINCONTROL 1
#endif
#if __has_include("dtw.hpp")
#include "golden/pathfit_golden.hpp"
#define MEXSIG_GOLDEN_PATHFIT 1
#endif

namespace golden {

struct Kernel {
    const char* name;
    void (*run)(Recorder&);
};

inline const Kernel kKernels[] = {
    {"biqchain", biqchainGolden},
    {"extended", extendedGolden},
#if defined(MEXSIG_GOLDEN_GAINCONTROL)
    {"gaincontrol", gainControlGolden},
#endif
#if defined(MEXSIG_GOLDEN_PATHFIT)
    {"pathfit", pathfitGolden},
#endif
};

inline bool isKernel(const std::string& name)
{
    for (const Kernel& k : kKernels) {
        if (name == k.name) {
            return true;
        }
    }
    return false;
}

inline std::vector<std::pair<std::string, std::string>> computeAll()
{
    std::vector<std::pair<std::string, std::string>> lines;
    for (const Kernel& k : kKernels) {
        Recorder r(k.name);
        k.run(r);
        lines.insert(lines.end(), r.lines().begin(), r.lines().end());
    }
    return lines;
}

}  // namespace golden
