# 32-bit x86: long double is the x87 format; CMakeLists.txt adds -msse2 -mfpmath=sse for doubles.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MEXSIG_TRIPLE i686-linux-gnu)
set(MEXSIG_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
