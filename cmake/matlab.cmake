# MATLAB MEX files from the same sources, where MATLAB is installed; the flags are the ones above,
# and they export what the Octave build exports (cmake/exports.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/exports.cmake)
find_package(Matlab QUIET COMPONENTS MX_LIBRARY)
if(Matlab_FOUND)
  foreach(plugin ${MEXSIG_BUILT_PLUGINS})
    matlab_add_mex(NAME ${plugin}_matlab SRC src/mex/${plugin}.cpp src/mex/mexversion.c OUTPUT_NAME ${plugin})
    target_include_directories(${plugin}_matlab PRIVATE ${CMAKE_SOURCE_DIR}/src/mex)
    set_target_properties(${plugin}_matlab PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/matlab)
    mexsig_export_map(${plugin}_matlab)
  endforeach()
endif()
