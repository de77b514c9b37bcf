# Runs qmllint over each QML module of the build (its <target>_qmllint target) and fails on any
# warning or error it reports. Modules named in PENDING (screens whose lint clean-up is still
# open) have their findings counted and printed, without failing.
#   cmake -DBUILD_DIR=... -DTARGETS="a;b" -DPENDING="c" -P RunQmllint.cmake
cmake_policy(SET CMP0057 NEW)
set(failed "")
foreach(target IN LISTS TARGETS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}_qmllint
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE rc)
  # A finding is "Warning: ...", "Error: ..." or "Info: ..."; the echoed command line holds
  # file names such as ProInfoBar.qml, which are none.
  string(REGEX MATCHALL "(Warning|Error|Info): [^\n]*" findings "${out}${err}")
  list(LENGTH findings count)
  if("${out}${err}" MATCHES "unknown target")
    message(STATUS "qmllint: ${target}: no QML files")
  elseif(target IN_LIST PENDING)
    message(STATUS "qmllint: ${target}: ${count} findings (clean-up pending)")
  elseif(findings OR NOT rc EQUAL 0)
    message(STATUS "qmllint: ${target} is not clean (exit ${rc}):\n${out}\n${err}")
    list(APPEND failed ${target})
  else()
    message(STATUS "qmllint: ${target}: no findings")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "qmllint findings in: ${failed}")
endif()
