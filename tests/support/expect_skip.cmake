# cmake -DCOMMANDS=<cmd,cmd...> -DCODE=<n> -P expect_skip.cmake
# Runs each command (its arguments joined by "|") and fails unless every one exits with CODE,
# the exit code ctest reports as skipped. A program that passed without its stack would hide
# that nothing was tested.
set(_failed "")
string(REPLACE "," ";" COMMANDS "${COMMANDS}")
foreach(_item IN LISTS COMMANDS)
  string(REPLACE "|" ";" _cmd "${_item}")
  execute_process(COMMAND ${_cmd} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err TIMEOUT 120)
  if(NOT _rc STREQUAL "${CODE}")
    list(GET _cmd 0 _program)
    message("${_program}: exit ${_rc}, expected ${CODE}\n${_out}${_err}")
    list(APPEND _failed "${_program}")
  endif()
endforeach()
list(LENGTH COMMANDS _n)
if(_failed)
  message(FATAL_ERROR "without a stack these did not report themselves skipped: ${_failed}")
endif()
message("${_n} programs report themselves skipped without a stack")
