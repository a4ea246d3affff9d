# nimba_add_resources(TARGET <target> SCRIPT <file.rc> [DEPENDS <files>...] [INCLUDE_DIRS <dirs>...])
#
# Compiles the module's resource script with nimba-rc at build time and adds the generated
# source (the module's resource table) to <target>, which must be the module that owns the
# resources: an executable, a shared or a module library. The script is rebuilt when it, a
# header it includes or a file it names changes (nimba-rc writes a dependency file); DEPENDS
# adds files it cannot see. Includes are looked up beside the including file, then in
# INCLUDE_DIRS, then at the repository root.
include_guard(GLOBAL)

function(nimba_add_resources)
  cmake_parse_arguments(ARG "" "TARGET;SCRIPT" "DEPENDS;INCLUDE_DIRS" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_SCRIPT)
    message(FATAL_ERROR "nimba_add_resources: TARGET and SCRIPT are required")
  endif()
  get_target_property(_type ${ARG_TARGET} TYPE)
  if(NOT _type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
    message(FATAL_ERROR "nimba_add_resources: ${ARG_TARGET} is a ${_type}; resources belong to "
                        "the module that owns them (an executable, shared or module library)")
  endif()
  get_target_property(_done ${ARG_TARGET} NIMBA_RESOURCES)
  if(_done)
    message(FATAL_ERROR "nimba_add_resources: ${ARG_TARGET} already has a resource script; "
                        "#include further scripts from it")
  endif()
  set_target_properties(${ARG_TARGET} PROPERTIES NIMBA_RESOURCES ON)

  get_filename_component(_script "${ARG_SCRIPT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(_out "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_resources.cpp")
  set(_includes)
  foreach(_dir IN LISTS ARG_INCLUDE_DIRS)
    get_filename_component(_abs "${_dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND _includes "-I${_abs}")
  endforeach()
  list(APPEND _includes "-I${CMAKE_SOURCE_DIR}")

  add_custom_command(
    OUTPUT "${_out}"
    COMMAND nimba-rc ${_includes} --depfile "${_out}.d" -o "${_out}" "${_script}"
    DEPENDS nimba-rc "${_script}" ${ARG_DEPENDS}
    DEPFILE "${_out}.d"
    COMMENT "Compiling resources of ${ARG_TARGET}"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE "${_out}")
  if(_type STREQUAL "EXECUTABLE")
    # A program's symbols are not exported by default; the loader finds the table by name.
    target_link_options(${ARG_TARGET} PRIVATE "LINKER:--export-dynamic-symbol=nimba_resources")
  endif()
endfunction()
