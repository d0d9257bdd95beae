# MEXSIG_SANITIZE=ON builds the plug-ins and the C++ tests with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report ends the process. The Octave tests then preload the ASan
# runtime into octave-cli, which is not built with it.
option(MEXSIG_SANITIZE "Build plug-ins and tests with AddressSanitizer and UBSan" OFF)
if(MEXSIG_SANITIZE)
  set(MEXSIG_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=all)
  add_compile_options(${MEXSIG_SANITIZE_FLAGS})
  add_link_options(${MEXSIG_SANITIZE_FLAGS})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
    OUTPUT_VARIABLE MEXSIG_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  # Octave's own SIGSEGV handler would swallow a report; Octave's leaks at exit are not ours
  # (valgrind checks leaks, tools/memcheck.sh). A result too large to create fails as it does
  # without the sanitizers. The long runs of the hostile suite are left out.
  set(MEXSIG_SANITIZE_ENV
    "LD_PRELOAD=${MEXSIG_ASAN_RUNTIME}"
    "ASAN_OPTIONS=allow_user_segv_handler=0:detect_leaks=0:abort_on_error=1:allocator_may_return_null=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "MEXSIG_HOSTILE_LIGHT=1")
endif()
