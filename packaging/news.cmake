# Reads the release history in NEWS into the Debian changelog and the
# desktop metadata's releases, one entry per release, newest first.
# Sets QUORLIN_RELEASE_DATE (the date of this version's entry, or of the
# newest one when this version has none yet), QUORLIN_NEWS_HAS_VERSION and
# QUORLIN_METAINFO_RELEASES, and writes ${QUORLIN_SHARE_DIR}/changelog.
# QUORLIN_NEWS_FILE: another history to read (the tests' fixture).
if(NOT DEFINED QUORLIN_NEWS_FILE)
  set(QUORLIN_NEWS_FILE ${CMAKE_SOURCE_DIR}/NEWS)
endif()
set(news_file ${QUORLIN_NEWS_FILE})
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${news_file})
endif()
file(READ ${news_file} news)
# The lines as a CMake list: a semicolon in the text must not split one.
string(REPLACE ";" "@SEMICOLON@" news "${news}")
string(REPLACE "\n" ";" news_lines "${news}")

set(QUORLIN_RELEASE_DATE "")
set(QUORLIN_NEWS_HAS_VERSION OFF)
set(QUORLIN_METAINFO_RELEASES "")
set(changelog "")
set(version "")
set(item "")
set(items "")

# One release's items, each in its own list element, into both outputs.
macro(quorlin_news_end_release)
  if(NOT item STREQUAL "")
    list(APPEND items "${item}")
  endif()
  if(NOT version STREQUAL "")
    execute_process(COMMAND date -u -R -d "${date} 12:00"
      OUTPUT_VARIABLE rfc2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND changelog "quorlin (${version}) unstable; urgency=medium\n\n")
    string(APPEND QUORLIN_METAINFO_RELEASES
      "    <release version=\"${version}\" date=\"${date}\">\n      <description>\n        <ul>\n")
    foreach(text IN LISTS items)
      string(REPLACE "@SEMICOLON@" ";" text "${text}")
      # Debian wraps an item's further lines under its text.
      string(REPLACE "\n" "\n    " wrapped "${text}")
      string(APPEND changelog "  * ${wrapped}\n")
      string(REPLACE "&" "&amp;" xml "${text}")
      string(REPLACE "<" "&lt;" xml "${xml}")
      string(REPLACE ">" "&gt;" xml "${xml}")
      string(REPLACE "\n" " " xml "${xml}")
      string(APPEND QUORLIN_METAINFO_RELEASES "          <li>${xml}</li>\n")
    endforeach()
    string(APPEND changelog "\n -- ${QUORLIN_MAINTAINER}  ${rfc2822}\n\n")
    string(APPEND QUORLIN_METAINFO_RELEASES "        </ul>\n      </description>\n    </release>\n")
  endif()
  set(item "")
  set(items "")
endmacro()

foreach(line IN LISTS news_lines)
  if(line MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
    quorlin_news_end_release()
    set(version ${CMAKE_MATCH_1})
    set(date ${CMAKE_MATCH_2})
    if(QUORLIN_RELEASE_DATE STREQUAL "")
      set(QUORLIN_RELEASE_DATE ${date})
    endif()
    if(version STREQUAL PROJECT_VERSION)
      set(QUORLIN_NEWS_HAS_VERSION ON)
      set(QUORLIN_RELEASE_DATE ${date})
    endif()
  elseif(version STREQUAL "")
    # The words before the first release.
  elseif(line MATCHES "^- (.+)$")
    if(NOT item STREQUAL "")
      list(APPEND items "${item}")
    endif()
    set(item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  +(.+)$" AND NOT item STREQUAL "")
    string(APPEND item "\n${CMAKE_MATCH_1}")
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "NEWS: a line that is no release, item or item's continuation: ${line}")
  endif()
endforeach()
quorlin_news_end_release()
string(STRIP "${changelog}" changelog)

if(QUORLIN_RELEASE_DATE STREQUAL "")
  message(FATAL_ERROR "NEWS holds no release")
endif()
if(NOT QUORLIN_NEWS_HAS_VERSION)
  message(WARNING "NEWS has no entry for ${PROJECT_VERSION}: the packages would lack it "
    "(make package stops on it)")
endif()
# Written only when it changed, so that the packed copy is not redone.
file(WRITE ${QUORLIN_SHARE_DIR}/changelog.new "${changelog}\n")
file(COPY_FILE ${QUORLIN_SHARE_DIR}/changelog.new ${QUORLIN_SHARE_DIR}/changelog ONLY_IF_DIFFERENT)
file(REMOVE ${QUORLIN_SHARE_DIR}/changelog.new)
