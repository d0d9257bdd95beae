# MATLAB MEX files from the same sources, where MATLAB is installed; the flags are the ones above.
find_package(Matlab QUIET COMPONENTS MX_LIBRARY)
if(Matlab_FOUND)
  foreach(plugin ${MEXSIG_BUILT_PLUGINS})
    matlab_add_mex(NAME ${plugin}_matlab SRC src/mex/${plugin}.cpp src/mex/mexversion.c OUTPUT_NAME ${plugin})
    target_include_directories(${plugin}_matlab PRIVATE ${CMAKE_SOURCE_DIR}/src/mex)
    set_target_properties(${plugin}_matlab PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/matlab)
  endforeach()
endif()
