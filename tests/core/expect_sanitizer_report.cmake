# Runs the sanitizer canary (CANARY) and passes only when the sanitizer reported its fault and that
# report ended the run with a failure: a failing exit for any other reason does not count.
execute_process(COMMAND "${CANARY}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT err MATCHES "runtime error: signed integer overflow")
  message(FATAL_ERROR "no sanitizer report (exit: ${rc})\n${out}${err}")
endif()
if(rc EQUAL 0 OR out MATCHES "went on after the overflow")
  message(FATAL_ERROR "the run went on after the report (exit: ${rc})\n${out}${err}")
endif()
