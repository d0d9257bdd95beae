# Big-endian 64-bit SPARC: long double has a 113-bit significand; the software model stands in.
set(CMAKE_SYSTEM_PROCESSOR sparc64)
set(MEXSIG_TRIPLE sparc64-linux-gnu)
set(MEXSIG_QEMU qemu-sparc64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
