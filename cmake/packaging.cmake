# What `cmake --install` puts where, and the packages CPack makes of it: a
# Debian package on Linux; an NSIS installer and a portable zip for Windows.
include(GNUInstallDirs)

# The one place for the release's facts; the version is project()'s.
set(QUORLIN_HOMEPAGE https://github.com/quorlin/quorlin)
set(QUORLIN_SCREENSHOT_BASE
  https://raw.githubusercontent.com/quorlin/quorlin/v${PROJECT_VERSION}/docs/screenshots)
set(QUORLIN_MAINTAINER "The Quorlin developers <quorlin@users.noreply.github.com>")
set(QUORLIN_SUMMARY "Measure reaction time and input-to-display latency")
# The glyph tables' notices have no SPDX identifier of their own.
set(QUORLIN_SPDX_LICENSE "MIT AND LicenseRef-public-domain AND LicenseRef-Adobe-DEC-bitmap-fonts")

set(QUORLIN_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(QUORLIN_ICON_PICTURE ${CMAKE_SOURCE_DIR}/tools/icongen/quorlin_icon.txt)
set(QUORLIN_SHARE_DIR ${CMAKE_BINARY_DIR}/share)

if(WIN32)
  # Beside the program: the installer's folder and the portable zip alike.
  install(TARGETS quorlin RUNTIME DESTINATION .)
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES ${CMAKE_SOURCE_DIR}/THIRD-PARTY-NOTICES.txt DESTINATION .)
else()
  install(TARGETS quorlin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A stripped install (CPack's, or --strip) also drops the sections that
  # only name the compiler, as Debian's own packaging tools do.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:quorlin>\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")

  # The release history (NEWS): the changelog, the metadata's releases and
  # the date of this release.
  include(${QUORLIN_PACKAGING_DIR}/news.cmake)
  configure_file(${QUORLIN_PACKAGING_DIR}/quorlin.desktop.in
    ${QUORLIN_SHARE_DIR}/${QUORLIN_APP_ID}.desktop @ONLY)
  configure_file(${QUORLIN_PACKAGING_DIR}/quorlin.metainfo.xml.in
    ${QUORLIN_SHARE_DIR}/${QUORLIN_APP_ID}.metainfo.xml @ONLY)
  configure_file(${QUORLIN_PACKAGING_DIR}/quorlin.1.in ${QUORLIN_SHARE_DIR}/quorlin.1 @ONLY)
  configure_file(${QUORLIN_PACKAGING_DIR}/copyright.in ${QUORLIN_SHARE_DIR}/copyright @ONLY)

  set(gzip_script ${QUORLIN_PACKAGING_DIR}/gzip_file.cmake)
  set(share_outputs)
  foreach(name quorlin.1 changelog)
    add_custom_command(OUTPUT ${QUORLIN_SHARE_DIR}/${name}.gz
      COMMAND ${CMAKE_COMMAND} -DINPUT=${QUORLIN_SHARE_DIR}/${name}
        -DOUTPUT=${QUORLIN_SHARE_DIR}/${name}.gz -P ${gzip_script}
      DEPENDS ${QUORLIN_SHARE_DIR}/${name} ${gzip_script}
      VERBATIM)
    list(APPEND share_outputs ${QUORLIN_SHARE_DIR}/${name}.gz)
  endforeach()

  # The theme icons, drawn by icongen from the same picture as the program's
  # own icon; a cross build runs the build machine's icongen.
  set(QUORLIN_ICONGEN "" CACHE FILEPATH "icongen built for the build machine (cross builds)")
  if(TARGET icongen)
    set(quorlin_icongen icongen)
  elseif(QUORLIN_ICONGEN)
    set(quorlin_icongen ${QUORLIN_ICONGEN})
  else()
    message(FATAL_ERROR "A cross build draws its icons with the build machine's icongen: "
      "give -DQUORLIN_ICONGEN=<build/package/tools/icongen/icongen, say>")
  endif()
  set(QUORLIN_ICON_SIZES 16 32 48 64 128 256)
  foreach(size ${QUORLIN_ICON_SIZES})
    set(png ${QUORLIN_SHARE_DIR}/icons/${size}x${size}/${QUORLIN_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORLIN_SHARE_DIR}/icons/${size}x${size}
      COMMAND ${quorlin_icongen} --png ${size} ${QUORLIN_ICON_PICTURE} ${png}
      DEPENDS ${quorlin_icongen} ${QUORLIN_ICON_PICTURE}
      VERBATIM)
    list(APPEND share_outputs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(quorlin_share ALL DEPENDS ${share_outputs})

  install(FILES ${QUORLIN_SHARE_DIR}/${QUORLIN_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${QUORLIN_SHARE_DIR}/${QUORLIN_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${QUORLIN_SHARE_DIR}/quorlin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${QUORLIN_SHARE_DIR}/copyright ${QUORLIN_SHARE_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# CPack: every package is named and versioned from the project.
set(CPACK_PACKAGE_NAME quorlin)
set(CPACK_PACKAGE_VENDOR "The Quorlin developers")
set(CPACK_PACKAGE_CONTACT "${QUORLIN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${QUORLIN_SUMMARY}")
set(CPACK_PACKAGE_HOMEPAGE_URL ${QUORLIN_HOMEPAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quorlin)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 0)
# make-dist.sh sets SOURCE_DATE_EPOCH to the last commit's time.
set(CPACK_PRE_BUILD_SCRIPTS ${QUORLIN_PACKAGING_DIR}/clamp_times.cmake)

if(WIN32)
  include(${QUORLIN_PACKAGING_DIR}/windows.cmake)
else()
  include(${QUORLIN_PACKAGING_DIR}/debian.cmake)
endif()
include(CPack)

if(QUORLIN_TESTS AND NOT QUORLIN_SANITIZE AND NOT WIN32)
  include(${QUORLIN_PACKAGING_DIR}/tests.cmake)
endif()
