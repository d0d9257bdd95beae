# Octave MEX files and oct-files, built from the same gateway sources and flags as everything else.
find_program(MKOCTFILE mkoctfile)
find_program(OCTAVE_CLI octave-cli)
if(NOT MKOCTFILE OR NOT OCTAVE_CLI)
  message(FATAL_ERROR
    "mexsig needs GNU Octave and its development files (octave-cli and mkoctfile).\n"
    "Install the Debian packages: apt-get install octave liboctave-dev")
endif()

execute_process(COMMAND ${MKOCTFILE} -p OCTINCLUDEDIR
  OUTPUT_VARIABLE OCTAVE_INCLUDE_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
set(OCTAVE_INCLUDE_DIRS ${OCTAVE_INCLUDE_DIR} ${OCTAVE_INCLUDE_DIR}/..)

# MEX files resolve the host's symbols when Octave loads them, as mkoctfile --mex links them.
# A probe gives its own GATEWAY source and output DIR.
function(mexsig_add_octave_mex name)
  cmake_parse_arguments(arg "" "GATEWAY;DIR" "" ${ARGN})
  if(NOT arg_GATEWAY)
    set(arg_GATEWAY ${CMAKE_SOURCE_DIR}/src/mex/${name}.cpp)
  endif()
  if(NOT arg_DIR)
    set(arg_DIR ${MEXSIG_MEX_DIR})
  endif()
  add_library(${name}_mex MODULE ${arg_GATEWAY} ${CMAKE_SOURCE_DIR}/src/mex/mexversion.c)
  target_include_directories(${name}_mex PRIVATE ${CMAKE_SOURCE_DIR}/src/mex ${OCTAVE_INCLUDE_DIRS})
  target_compile_definitions(${name}_mex PRIVATE MATLAB_MEX_FILE)
  target_link_options(${name}_mex PRIVATE -Wl,-Bsymbolic)
  set_target_properties(${name}_mex PROPERTIES
    PREFIX "" SUFFIX ".mex" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${arg_DIR}
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
endfunction()

# An oct-file runs the same gateway on the Octave-native host layer: its mex.h comes first for
# quoted includes (ahead of Octave's own mex.h), and only the installer G<name> is exported.
# A probe gives its own GATEWAY and DEFUN sources and output DIR.
function(mexsig_add_octave_oct name)
  cmake_parse_arguments(arg "" "GATEWAY;DEFUN;DIR" "" ${ARGN})
  if(NOT arg_GATEWAY)
    set(arg_GATEWAY ${CMAKE_SOURCE_DIR}/src/mex/${name}.cpp)
  endif()
  if(NOT arg_DEFUN)
    set(arg_DEFUN ${CMAKE_SOURCE_DIR}/src/octave/${name}_oct.cc)
  endif()
  if(NOT arg_DIR)
    set(arg_DIR ${MEXSIG_OCT_DIR})
  endif()
  add_library(${name}_oct MODULE ${arg_DEFUN} ${CMAKE_SOURCE_DIR}/src/octave/octhost.cc
                                 ${arg_GATEWAY})
  target_include_directories(${name}_oct PRIVATE ${CMAKE_SOURCE_DIR}/src/octave ${OCTAVE_INCLUDE_DIRS})
  target_compile_options(${name}_oct PRIVATE -iquote ${CMAKE_SOURCE_DIR}/src/octave)
  target_link_options(${name}_oct PRIVATE -Wl,-Bsymbolic
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/src/octave/octfile.map)
  set_target_properties(${name}_oct PROPERTIES
    PREFIX "" SUFFIX ".oct" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${arg_DIR}
    LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/octave/octfile.map)
endfunction()

# The help texts sit beside the binaries, where `help name` finds them.
file(GLOB help_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/inst/*.m)
foreach(file ${help_files})
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${MEXSIG_MEX_DIR}/${name} COPYONLY)
  configure_file(${file} ${MEXSIG_OCT_DIR}/${name} COPYONLY)
endforeach()

foreach(plugin ${MEXSIG_PLUGINS})
  if(EXISTS ${CMAKE_SOURCE_DIR}/src/mex/${plugin}.cpp)
    mexsig_add_octave_mex(${plugin})
    mexsig_add_octave_oct(${plugin})
    list(APPEND MEXSIG_BUILT_PLUGINS ${plugin})
  endif()
endforeach()
