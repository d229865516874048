# Run by CPack on its staging tree before it packs, like clamp_times.cmake:
# every folder 0755 and no file writable but by its owner, whatever the
# umask of the build, so that the packages hold the same modes wherever
# they are built (and lintian finds the folders it expects).
execute_process(COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -type d -exec chmod 0755 {} +
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -type f -exec chmod u+rw,go+r,go-w {} +
  COMMAND_ERROR_IS_FATAL ANY)
