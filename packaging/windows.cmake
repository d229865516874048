# The Windows packages: a 64-bit NSIS installer into Program Files with a
# Start-menu entry and an uninstaller, and a portable zip of the program and
# its licence texts.
set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_EXECUTABLES "")
set(CPACK_NSIS_PACKAGE_NAME Quorlin)
set(CPACK_NSIS_DISPLAY_NAME Quorlin)
# A 64-bit installer for a 64-bit program: it sees the real Program Files
# and the 64-bit registry, with no redirection.
# The uninstaller removes the vendor's registry key that the installer made
# around the program's own one, once nothing else is in it.
# The files go in without their times (the licence and the page's settings
# come from outside the staging tree): the same commit makes the same bytes.
set(CPACK_NSIS_DEFINES "  Target amd64-unicode
  SetDateSave off

Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX 'Software\\\\${CPACK_PACKAGE_VENDOR}'
FunctionEnd")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/res/quorlin.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/res/quorlin.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME quorlin.exe)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MENU_LINKS quorlin.exe Quorlin)
set(CPACK_NSIS_URL_INFO_ABOUT ${QUORLIN_HOMEPAGE})
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_COMPRESSOR lzma)
