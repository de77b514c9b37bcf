# Writes build/layering.json: every library of ours (app/, libs/, engine/, plugins/) with its
# files, include path and direct links, as CMake knows them. The layering test
# (tools/check_layering.py) reads it, so it follows the CMakeLists and keeps no list of its own.
function(_tolven_collect_targets dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _tolven_collect_targets(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

_tolven_collect_targets(${CMAKE_SOURCE_DIR} _all_targets)
set(_entries)
foreach(_t IN LISTS _all_targets)
  get_target_property(_type ${_t} TYPE)
  get_target_property(_dir ${_t} SOURCE_DIR)
  if(NOT _type MATCHES "^(SHARED|STATIC)_LIBRARY$" OR NOT _dir MATCHES "^${CMAKE_SOURCE_DIR}/(app|libs|engine|plugins)(/|$)")
    continue()
  endif()
  get_target_property(_links ${_t} LINK_LIBRARIES)
  if(NOT _links)
    set(_links "")
  endif()
  list(JOIN _links "\",\"" _links)
  string(CONCAT _entry "{\"name\":\"${_t}\",\"source_dir\":\"${_dir}\","
    "\"sources\":[\"$<JOIN:$<TARGET_PROPERTY:${_t},SOURCES>,\",\">\"],"
    "\"includes\":[\"$<JOIN:$<TARGET_PROPERTY:${_t},INCLUDE_DIRECTORIES>,\",\">\"],"
    "\"links\":[\"${_links}\"]}")
  list(APPEND _entries "${_entry}")
endforeach()
list(JOIN _entries ",\n" _entries)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layering.json CONTENT "[\n${_entries}\n]\n")
