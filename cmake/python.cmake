# The Python module mexsig, built beside the plug-ins with the same flags, for Debian's own
# python3 (the one apt's python3-numpy and python3-pybind11 serve, not the first on PATH).
set(MEXSIG_PYTHON_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The python3 the module is built for")
set(mexsig_python_found OFF)
if(NOT CMAKE_CROSSCOMPILING AND EXISTS ${MEXSIG_PYTHON_EXECUTABLE})
  execute_process(COMMAND ${MEXSIG_PYTHON_EXECUTABLE} -c "import numpy, pybind11; print(pybind11.get_cmake_dir())"
    OUTPUT_VARIABLE mexsig_pybind11_dir OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE mexsig_python_probe ERROR_QUIET)
  if(mexsig_python_probe EQUAL 0)
    set(mexsig_python_found ON)
  endif()
endif()
option(MEXSIG_PYTHON "Build the Python module and run its tests (needs python3-numpy, pybind11-dev)"
       ${mexsig_python_found})

if(MEXSIG_PYTHON)
  if(NOT mexsig_python_found)
    message(FATAL_ERROR "MEXSIG_PYTHON needs ${MEXSIG_PYTHON_EXECUTABLE} with numpy and pybind11:"
      " apt-get install python3-numpy python3-pybind11 pybind11-dev python3-dev")
  endif()
  set(PYTHON_EXECUTABLE ${MEXSIG_PYTHON_EXECUTABLE})
  find_package(pybind11 CONFIG REQUIRED HINTS ${mexsig_pybind11_dir})
  set(MEXSIG_PYTHON_DIR ${CMAKE_BINARY_DIR}/python)
  # NO_EXTRAS: no link-time optimisation, whose link step need not keep the compile flags.
  file(GLOB mexsig_python_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/python/src/*.cpp)
  pybind11_add_module(mexsig_python MODULE NO_EXTRAS ${mexsig_python_sources})
  set_target_properties(mexsig_python PROPERTIES
    OUTPUT_NAME _mexsig LIBRARY_OUTPUT_DIRECTORY ${MEXSIG_PYTHON_DIR}/mexsig)
  # The package's Python files beside the compiled module, so that tests import the build.
  file(GLOB mexsig_python_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/python/mexsig/*)
  add_custom_target(mexsig_python_files ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MEXSIG_PYTHON_DIR}/mexsig
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${mexsig_python_files} ${MEXSIG_PYTHON_DIR}/mexsig
    DEPENDS ${mexsig_python_files})
endif()
