// Prints the golden results of this machine in the format of golden.txt. The committed file
// comes from x86-64: build/tests/golden_write > tests/golden/golden.txt
#include <cstdio>

#include "golden/kernels.hpp"

int main()
{
    std::printf("# <kernel>/<case> <FNV-1a of the result bytes, little-endian, NaNs canonical>\n");
    std::printf("# written by golden_write on x86-64; every target must reproduce each line\n");
    for (const auto& [name, hash] : golden::computeAll()) {
        std::printf("%s %s\n", name.c_str(), hash.c_str());
    }
    return 0;
}
