# Big-endian MIPS o32: long double is plain double, so the alignment kernel uses the software model.
set(CMAKE_SYSTEM_PROCESSOR mips)
set(MEXSIG_TRIPLE mips-linux-gnu)
set(MEXSIG_QEMU qemu-mips)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
