# Runs one fuzzer for a bounded time on a fresh copy of its seed corpus.
# Usage: cmake -DFUZZER=exe -DSEEDS=dir -DWORK=dir -DDICT=file -DSECONDS=n -P run_fuzzer.cmake
# What it finds (crash-*, leak-*, timeout-* inputs) is left in WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
file(COPY ${SEEDS}/ DESTINATION ${WORK}/corpus)

set(args -max_total_time=${SECONDS} -rss_limit_mb=2048 -timeout=20 -print_final_stats=1
  -artifact_prefix=${WORK}/)
if(EXISTS ${DICT})
  list(APPEND args -dict=${DICT})
endif()
execute_process(COMMAND ${FUZZER} ${args} ${WORK}/corpus RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the inputs it found (crash-*, leak-*, "
    "timeout-*, oom-*) are kept in ${WORK}")
endif()
