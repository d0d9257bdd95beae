# arm64: fuses multiply-add unless -ffp-contract=off; long double has a 113-bit significand.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(MEXSIG_TRIPLE aarch64-linux-gnu)
set(MEXSIG_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
