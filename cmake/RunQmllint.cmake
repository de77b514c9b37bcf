# Runs qmllint over every QML module of the build (the all_qmllint target) and fails on any
# warning or error it reports.  cmake -DBUILD_DIR=... -P RunQmllint.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target all_qmllint
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
string(REGEX MATCHALL "(Warning|Error|Info)[^\n]*" findings "${out}${err}")
if(NOT rc EQUAL 0 OR findings)
  message(FATAL_ERROR "qmllint is not clean (exit ${rc}):\n${out}\n${err}")
endif()
message(STATUS "qmllint: no findings")
