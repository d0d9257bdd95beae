set(CMAKE_SYSTEM_PROCESSOR i686)
set(MEXSIG_TRIPLE i686-linux-gnu)
set(MEXSIG_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
