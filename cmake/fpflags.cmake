# The floating-point flags of every build route, kept here only.
#   -ffp-contract=off   GCC otherwise fuses a*b + c into one rounding wherever the target has FMA
#   -fno-fast-math      no re-association, no flush-to-zero, NaN and Inf kept
#   -msse2 -mfpmath=sse on 32-bit x86: double arithmetic in SSE registers, not in x87 extended
# Included by CMakeLists.txt; run as `cmake -DMEXSIG_X86_32=ON|OFF -P cmake/fpflags.cmake`
# it prints the flags for the wrapper routes (mkoctfile, MATLAB mex).
set(MEXSIG_FP_FLAGS -ffp-contract=off -fno-fast-math)
set(MEXSIG_FP_FLAGS_X86_32 -msse2 -mfpmath=sse)

if(CMAKE_SCRIPT_MODE_FILE)
  set(flags ${MEXSIG_FP_FLAGS})
  if(MEXSIG_X86_32)
    list(APPEND flags ${MEXSIG_FP_FLAGS_X86_32})
  endif()
  list(JOIN flags " " text)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${text}")
endif()
