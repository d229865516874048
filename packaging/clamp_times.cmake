# Run by CPack on its staging tree before it packs: every file and folder
# gets the time of the last commit (SOURCE_DATE_EPOCH), so that the packages
# hold the same bytes whenever and wherever they are built. The NSIS
# installer in particular stores each file's time as it finds it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
execute_process(
  COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
  COMMAND_ERROR_IS_FATAL ANY)
