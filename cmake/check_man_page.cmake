# A test: formats a manual page with groff's warnings all on and fails on
# any warning. Run as cmake -DPAGE=man/velkor.1 -DGROFF=/usr/bin/groff -P ...
execute_process(
  COMMAND "${GROFF}" -ww -z -b -man -Tutf8 "${PAGE}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "groff -ww on ${PAGE} (exit ${rc}):\n${err}")
endif()
message(STATUS "${PAGE}: no warnings")
