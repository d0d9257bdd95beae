# mexsig_export_map(target): links TARGET with the project's version script (src/mex/exports.map)
# in place of any other, such as the one matlab_add_mex puts in LINK_FLAGS, which would hide
# mexVersion and the pathfit kernel.
function(mexsig_export_map target)
  set(map ${CMAKE_SOURCE_DIR}/src/mex/exports.map)
  get_target_property(flags ${target} LINK_FLAGS)
  if(NOT flags)
    set(flags "")
  endif()
  string(REGEX REPLACE "-Wl,--version-script[,=][^ ]+" "" flags "${flags}")
  set_target_properties(${target} PROPERTIES LINK_FLAGS "${flags} -Wl,--version-script,${map}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()
