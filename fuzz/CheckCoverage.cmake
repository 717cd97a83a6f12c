# Runs a fuzz target once over its seed corpus and fails when the coverage libFuzzer counts
# there ("INITED cov: N") falls below FLOOR, as it does when the code under test is built
# without coverage instrumentation. Usage: cmake -DTARGET=... -DCORPUS=... -DFLOOR=... -P this
foreach(var TARGET CORPUS FLOOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckCoverage.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${CORPUS}")
  message(FATAL_ERROR "no seed corpus at ${CORPUS}")
endif()
execute_process(COMMAND "${TARGET}" -runs=0 "${CORPUS}"
  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TARGET} failed on its seed corpus (${status}):\n${log}")
endif()
if(NOT log MATCHES "INITED cov: ([0-9]+)")
  message(FATAL_ERROR "${TARGET} reported no INITED coverage:\n${log}")
endif()
set(coverage ${CMAKE_MATCH_1})
if(coverage LESS FLOOR)
  message(FATAL_ERROR "${TARGET}: coverage ${coverage} on its seed corpus, below ${FLOOR}; "
    "is the core built with -fsanitize=fuzzer-no-link?")
endif()
message(STATUS "${TARGET}: coverage ${coverage} on its seed corpus (floor ${FLOOR})")
