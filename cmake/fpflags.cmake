# The floating-point flags come from tools/fpflags.sh, the one place that holds them for every
# route, with or without CMake: -ffp-contract=off -fno-fast-math, -msse2 -mfpmath=sse on 32-bit
# x86, and the cure for a compiler that stores wide constants wrongly under AVX-512 (the script
# builds and runs tools/avx512_fault.c with this build's compiler and flags to find out).
# Included by CMakeLists.txt after MEXSIG_ARCH_FLAGS is set; it sets MEXSIG_FP_FLAGS.
# Run as `cmake [-DCXX=compiler] -P cmake/fpflags.cmake` it prints the script's line.
get_filename_component(MEXSIG_FPFLAGS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../tools/fpflags.sh ABSOLUTE)

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND sh ${MEXSIG_FPFLAGS_SCRIPT} "${CXX}")
  return()
endif()

string(TOUPPER "${CMAKE_BUILD_TYPE}" mexsig_build_type)
separate_arguments(mexsig_route_flags UNIX_COMMAND
  "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${mexsig_build_type}}")
list(APPEND mexsig_route_flags ${MEXSIG_ARCH_FLAGS})
execute_process(
  COMMAND sh ${MEXSIG_FPFLAGS_SCRIPT} "${CMAKE_CXX_COMPILER}" ${mexsig_route_flags}
  OUTPUT_VARIABLE mexsig_fp_line ERROR_VARIABLE mexsig_fp_why RESULT_VARIABLE mexsig_fp_status
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
if(NOT mexsig_fp_status EQUAL 0)
  message(FATAL_ERROR "tools/fpflags.sh failed for ${CMAKE_CXX_COMPILER}: ${mexsig_fp_why}")
endif()
if(mexsig_fp_why)
  message(STATUS "${mexsig_fp_why}")
endif()
message(STATUS "mexsig floating-point flags: ${mexsig_fp_line}")
separate_arguments(MEXSIG_FP_FLAGS UNIX_COMMAND "${mexsig_fp_line}")
