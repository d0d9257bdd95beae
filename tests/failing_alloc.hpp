#pragma once

#include <cstddef>
#include <cstdlib>

// An allocator for the alignment kernel's hook that serves `allocationsLeft` more blocks, then
// none.
namespace failingAlloc {

inline int allocationsLeft = 0;

inline void* failAfter(std::size_t bytes)
{
    if (allocationsLeft == 0) {
        return nullptr;
    }
    --allocationsLeft;
    return std::malloc(bytes);
}

}  // namespace failingAlloc
