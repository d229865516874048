# Checks of what the install carries, on the configured files of this build.
find_program(QUORLIN_DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(QUORLIN_APPSTREAMCLI appstreamcli REQUIRED)

add_test(NAME packaging.desktop_entry
  COMMAND ${QUORLIN_DESKTOP_FILE_VALIDATE} ${QUORLIN_SHARE_DIR}/${QUORLIN_APP_ID}.desktop)
add_test(NAME packaging.metainfo
  COMMAND ${QUORLIN_APPSTREAMCLI} validate --no-net ${QUORLIN_SHARE_DIR}/${QUORLIN_APP_ID}.metainfo.xml)
add_test(NAME packaging.screenshots
  COMMAND ${QUORLIN_PACKAGING_DIR}/check-screenshots.sh
    ${QUORLIN_SHARE_DIR}/${QUORLIN_APP_ID}.metainfo.xml ${CMAKE_SOURCE_DIR})
# As lintian reads the manual: any warning of man or groff fails.
add_test(NAME packaging.manual
  COMMAND sh -c "out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \"$1\" 2>&1 >/dev/null) && [ -z \"$out\" ] || { echo \"$out\"; exit 1; }; echo manual ok"
    sh ${QUORLIN_SHARE_DIR}/quorlin.1)
add_test(NAME packaging.notices
  COMMAND ${QUORLIN_PACKAGING_DIR}/check-notices.sh ${CMAKE_SOURCE_DIR}/THIRD-PARTY-NOTICES.txt
    ${CMAKE_SOURCE_DIR}/LICENSE ${QUORLIN_SHARE_DIR}/copyright)
set_tests_properties(packaging.notices PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME packaging.icons
  COMMAND ${QUORLIN_PACKAGING_DIR}/check-icons.sh ${QUORLIN_SHARE_DIR}/icons ${QUORLIN_APP_ID}
    ${CMAKE_SOURCE_DIR}/res/quorlin.ico ${QUORLIN_ICON_SIZES})
# The release history and what is made of it.
add_test(NAME packaging.news COMMAND ${QUORLIN_PACKAGING_DIR}/check-news.sh ${PROJECT_VERSION})
# A Windows build on Windows itself needs nothing the program does not.
add_test(NAME packaging.windows_configure
  COMMAND ${QUORLIN_PACKAGING_DIR}/check-windows-configure.sh ${CMAKE_SOURCE_DIR}
    ${CMAKE_CURRENT_BINARY_DIR}/windows-configure)
# It needs the mingw-w64 compilers: a check of the Windows build, as the
# others under label windows are.
set_tests_properties(packaging.windows_configure PROPERTIES LABELS windows)
