# gzip -9n: the packed file carries no name and no time stamp, so the same
# input always gives the same bytes (Debian's rule for manuals and changelogs).
# usage: cmake -DINPUT=<file> -DOUTPUT=<file.gz> -P gzip_file.cmake
execute_process(COMMAND gzip -9nc ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip failed on ${INPUT}: ${result}")
endif()
