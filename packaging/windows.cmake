# The Windows packages: a 64-bit NSIS installer into Program Files with a
# Start-menu entry and an uninstaller, and a portable zip of the program and
# its licence texts.
set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_EXECUTABLES "")
set(CPACK_NSIS_PACKAGE_NAME Quorlin)
set(CPACK_NSIS_DISPLAY_NAME Quorlin)
# These texts are written into CPackConfig.cmake as they stand and read from
# there again: each backslash is doubled twice, and ${ is escaped twice.
set(quorlin_uninstall_key "Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Quorlin")
# A 64-bit installer for a 64-bit program: it sees the real Program Files
# and the 64-bit registry, with no redirection. The files go in without
# their times (the licence and the page settings come from outside the
# staging tree), so that the same commit makes the same bytes. Its own
# version information shows in its Properties; its name and version stand
# under its pages. The MIT licence asks for no consent: a Next button.
# The uninstaller removes the vendor's registry key that the installer made
# around the program's own one, once nothing else is in it.
set(CPACK_NSIS_DEFINES "  Target amd64-unicode
  SetDateSave off
  !include FileFunc.nsh
  VIProductVersion ${PROJECT_VERSION}.0
  VIFileVersion ${PROJECT_VERSION}.0
  VIAddVersionKey /LANG=1033 ProductName Quorlin
  VIAddVersionKey /LANG=1033 ProductVersion ${PROJECT_VERSION}
  VIAddVersionKey /LANG=1033 FileVersion ${PROJECT_VERSION}.0
  VIAddVersionKey /LANG=1033 FileDescription 'Quorlin ${PROJECT_VERSION} Setup'
  VIAddVersionKey /LANG=1033 CompanyName '${CPACK_PACKAGE_VENDOR}'
  VIAddVersionKey /LANG=1033 LegalCopyright 'Copyright (c) 2026 ${CPACK_PACKAGE_VENDOR}. MIT License'
  VIAddVersionKey /LANG=1033 OriginalFilename quorlin-${PROJECT_VERSION}-win64.exe
  BrandingText 'Quorlin ${PROJECT_VERSION}'
  !define MUI_LICENSEPAGE_BUTTON $(^NextBtn)
  !define MUI_LICENSEPAGE_TEXT_BOTTOM 'Quorlin is free software under the MIT License above. Click Next to continue.'

Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX 'Software\\\\${CPACK_PACKAGE_VENDOR}'
FunctionEnd")
# After the standard install: Windows 8 and later keep the uninstaller in
# Settings, not in the Start menu; Settings shows the installed size
# (EstimatedSize, KiB) and reads NoModify and NoRepair as numbers.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  Delete '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Uninstall.lnk'
  WriteRegDWORD SHCTX '${quorlin_uninstall_key}' NoModify 1
  WriteRegDWORD SHCTX '${quorlin_uninstall_key}' NoRepair 1
  \\\${GetSize} '$INSTDIR' '/S=0K' $0 $1 $2
  WriteRegDWORD SHCTX '${quorlin_uninstall_key}' EstimatedSize $0")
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
