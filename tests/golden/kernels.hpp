// Every kernel with golden cases. Adding one: a <kernel>_golden.hpp with a function that
// records its cases, a line below, then the lines of golden.txt regenerated on x86-64.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "golden/biqchain_golden.hpp"
#include "golden/extended_golden.hpp"
#include "golden/gaincontrol_golden.hpp"
#include "golden/golden.hpp"
#include "golden/pathfit_golden.hpp"

namespace golden {

struct Kernel {
    const char* name;
    void (*run)(Recorder&);
};

inline const Kernel kKernels[] = {
    {"biqchain", biqchainGolden},
    {"extended", extendedGolden},
    {"gaincontrol", gainControlGolden},
    {"pathfit", pathfitGolden},
};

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
