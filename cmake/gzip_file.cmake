# cmake -DGZIP=path -DINPUT=file -DOUTPUT=file.gz -P gzip_file.cmake: compresses INPUT into OUTPUT
# as Debian does (best compression, no name or time stamp inside, so the build is reproducible),
# through a temporary file renamed when complete.
execute_process(COMMAND ${GZIP} -9 -n -c ${INPUT} OUTPUT_FILE ${OUTPUT}.tmp RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "gzip could not compress ${INPUT}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
