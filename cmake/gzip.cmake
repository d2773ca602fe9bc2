# Compresses IN into OUT as Debian asks of manual pages and changelogs:
# gzip's best compression, with no name and no time stamp inside, so that
# the same text always gives the same bytes.
#   cmake -DGZIP=/bin/gzip -DIN=file -DOUT=file.gz -P gzip.cmake
execute_process(COMMAND "${GZIP}" -9 -n -c "${IN}"
  OUTPUT_FILE "${OUT}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "gzip ${IN}: ${status}")
endif()
