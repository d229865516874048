# Runs icongen into the build tree and compares the result with the committed
# icon byte for byte.
execute_process(COMMAND ${ICONGEN} ${PICTURE} ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "icongen failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${COMMITTED}
  RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what ${PICTURE} gives: rebuild the target `icon`")
endif()
