// Recomputes every golden case on this target and compares it with the hashes recorded on
// x86-64, case by case.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "golden/kernels.hpp"

namespace {

// Maps each case name to its recorded hash. A file that cannot be opened yields no lines, so the
// map comes back empty and the caller's assertion stops the test.
std::map<std::string, std::string> readGolden()
{
    std::map<std::string, std::string> golden;
    std::ifstream file(MEXSIG_GOLDEN_FILE);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string name;
        std::string hash;
        fields >> name >> hash;
        // A name that appears twice keeps the hash of its later line.
        golden[name] = hash;
    }
    return golden;
}

TEST(Golden, EveryCaseGivesTheRecordedBits)
{
    std::map<std::string, std::string> golden = readGolden();
    ASSERT_FALSE(golden.empty()) << "no golden lines in " << MEXSIG_GOLDEN_FILE;
    for (const auto& [name, hash] : golden::computeAll()) {
        const auto found = golden.find(name);
        if (found == golden.end()) {
            ADD_FAILURE() << name << " has no golden line: regenerate golden.txt on x86-64";
            continue;
        }
        EXPECT_EQ(hash, found->second) << name;
        // Matched entries are removed, so what the second loop finds is exactly the recorded names
        // that no computed case claimed.
        golden.erase(found);
    }
    for (const auto& [name, hash] : golden) {
        ADD_FAILURE() << name << " is in golden.txt but no longer computed";
    }
}

}  // namespace
