# Reads the release history in NEWS, AppStream's NEWS format, into the
# Debian changelog and the desktop metadata's releases, one entry per
# release, newest first. appstreamcli news-to-metainfo makes the releases;
# the changelog is read here, and each item must come out of both with the
# same text. Sets QUORLIN_RELEASE_DATE (the date of this version's entry, or
# of the newest one when this version has none yet), QUORLIN_NEWS_HAS_VERSION
# and QUORLIN_METAINFO_RELEASES (the <releases> element), and writes
# ${QUORLIN_SHARE_DIR}/changelog.
# QUORLIN_NEWS_FILE: another history to read (the tests' fixtures).
if(NOT DEFINED QUORLIN_NEWS_FILE)
  set(QUORLIN_NEWS_FILE ${CMAKE_SOURCE_DIR}/NEWS)
endif()
set(news_file ${QUORLIN_NEWS_FILE})
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${news_file})
endif()
find_program(QUORLIN_APPSTREAMCLI appstreamcli)
if(NOT QUORLIN_APPSTREAMCLI)
  message(FATAL_ERROR "appstreamcli is missing (tools/install-deps.sh build): "
    "it makes the metadata's releases from NEWS")
endif()
file(READ ${news_file} news)
# The lines as a CMake list: a semicolon in the text must not split one.
string(REPLACE ";" "@SEMICOLON@" news "${news}")
string(REPLACE "\n" ";" news_lines "${news}")

set(QUORLIN_RELEASE_DATE "")
set(QUORLIN_NEWS_HAS_VERSION OFF)
set(changelog "")
set(version "")
set(item "")
set(items "")
# Every item of every release in order, as the metadata must show it.
set(all_items "")
# What the next line may be: the underline or the date of a release's
# heading, or anything (a blank line, a section, an item or its next line).
set(expect "")
# After a blank line (or the heading): a section may start.
set(block_start ON)
set(section "")
set(versions_read "")

# One release's items, each in its own list element, into the changelog.
macro(quorlin_news_end_release)
  if(NOT item STREQUAL "")
    list(APPEND items "${item}")
  endif()
  if(NOT version STREQUAL "")
    if(items STREQUAL "")
      message(FATAL_ERROR "NEWS: ${version} has no item")
    endif()
    execute_process(COMMAND date -u -R -d "${release_date} 12:00"
      OUTPUT_VARIABLE rfc2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND changelog "quorlin (${version}) unstable; urgency=medium\n\n")
    foreach(text IN LISTS items)
      # Debian wraps an item's further lines under its text.
      string(REPLACE "\n" "\n    " wrapped "${text}")
      string(APPEND changelog "  * ${wrapped}\n")
      string(REPLACE "\n" " " joined "${text}")
      list(APPEND all_items "${joined}")
    endforeach()
    string(APPEND changelog "\n -- ${QUORLIN_MAINTAINER}  ${rfc2822}\n\n")
  endif()
  set(item "")
  set(items "")
endmacro()

foreach(line IN LISTS news_lines)
  if(expect STREQUAL "underline")
    if(NOT line MATCHES "^~+$")
      message(FATAL_ERROR "NEWS: Version ${version} is not underlined with ~: ${line}")
    endif()
    set(expect "released")
  elseif(expect STREQUAL "released")
    if(NOT line MATCHES "^Released: ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
      message(FATAL_ERROR "NEWS: Version ${version} has no line \"Released: YYYY-MM-DD\" "
        "under its heading: ${line}")
    endif()
    set(release_date ${CMAKE_MATCH_1})
    if(QUORLIN_RELEASE_DATE STREQUAL "")
      set(QUORLIN_RELEASE_DATE ${release_date})
    endif()
    if(version STREQUAL PROJECT_VERSION)
      set(QUORLIN_NEWS_HAS_VERSION ON)
      set(QUORLIN_RELEASE_DATE ${release_date})
    endif()
    set(expect "")
  elseif(line STREQUAL "")
    # A blank line ends the section: AppStream reads what follows it as a
    # section or a release of its own.
    if(NOT item STREQUAL "")
      list(APPEND items "${item}")
    endif()
    set(item "")
    set(section "")
    set(block_start ON)
  elseif(block_start AND line MATCHES "^Version ([0-9]+\\.[0-9]+\\.[0-9]+)$")
    quorlin_news_end_release()
    set(version ${CMAKE_MATCH_1})
    set(versions_read "${versions_read} ${version}")
    set(block_start OFF)
    set(expect "underline")
  elseif(block_start AND NOT version STREQUAL "" AND line MATCHES "^[A-Z][A-Za-z ]*:$")
    # AppStream's sections (Features:, Bugfixes:, ...); its NEWS reader
    # refuses one it does not know.
    set(section "${line}")
    set(block_start OFF)
  elseif(NOT section STREQUAL "" AND line MATCHES "^ \\* (.+)$")
    if(NOT item STREQUAL "")
      list(APPEND items "${item}")
    endif()
    set(item "${CMAKE_MATCH_1}")
  elseif(NOT item STREQUAL "" AND line MATCHES "^   ([^ ].*)$")
    # Three spaces, under the item's text: AppStream joins such a line to
    # the one before.
    string(APPEND item "\n${CMAKE_MATCH_1}")
  else()
    message(FATAL_ERROR "NEWS: a line that is no release, item or item's continuation: ${line}")
  endif()
endforeach()
if(NOT expect STREQUAL "")
  message(FATAL_ERROR "NEWS ends inside the heading of ${version}")
endif()
quorlin_news_end_release()
string(STRIP "${changelog}" changelog)
string(REPLACE "@SEMICOLON@" ";" changelog "${changelog}")

if(QUORLIN_RELEASE_DATE STREQUAL "")
  message(FATAL_ERROR "NEWS holds no release")
endif()
if(NOT QUORLIN_NEWS_HAS_VERSION)
  message(WARNING "NEWS has no entry for ${PROJECT_VERSION}: the packages would lack it "
    "(make package stops on it)")
endif()

# The metadata's releases, in the C locale so that no translation of the
# tool's words comes in.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
    ${QUORLIN_APPSTREAMCLI} news-to-metainfo --format text ${news_file} -
  OUTPUT_VARIABLE QUORLIN_METAINFO_RELEASES ERROR_VARIABLE appstream_error
  RESULT_VARIABLE appstream_result OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT appstream_result EQUAL 0)
  message(FATAL_ERROR "NEWS: appstreamcli news-to-metainfo cannot read it: ${appstream_error}")
endif()
# Its items are the ones read here, in the same order and with the same
# words: its reader guesses (it cuts an item at its last " (", and takes
# any line of a section for an item), this one does not.
string(REPLACE ";" "@SEMICOLON@" releases "${QUORLIN_METAINFO_RELEASES}")
string(REGEX MATCHALL "<release [^>]*version=\"[^\"]*\"" release_tags "${releases}")
set(versions_made "")
foreach(tag IN LISTS release_tags)
  string(REGEX REPLACE ".*version=\"([^\"]*)\"" "\\1" made_version "${tag}")
  set(versions_made "${versions_made} ${made_version}")
endforeach()
if(NOT versions_made STREQUAL versions_read)
  message(FATAL_ERROR "NEWS: appstreamcli makes the releases${versions_made} of${versions_read}")
endif()
string(REGEX MATCHALL "<li>[^<]*</li>" made "${releases}")
list(LENGTH all_items count)
list(LENGTH made made_count)
if(NOT count EQUAL made_count)
  message(FATAL_ERROR "NEWS: appstreamcli makes ${made_count} items of its ${count}")
endif()
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET all_items ${i} text)
    list(GET made ${i} li)
    # (The semicolons of the entities too stand in as @SEMICOLON@ here.)
    string(REPLACE "&" "&amp@SEMICOLON@" xml "${text}")
    string(REPLACE "<" "&lt@SEMICOLON@" xml "${xml}")
    string(REPLACE ">" "&gt@SEMICOLON@" xml "${xml}")
    if(NOT li STREQUAL "<li>${xml}</li>")
      string(REPLACE "@SEMICOLON@" ";" text "${text}")
      string(REPLACE "@SEMICOLON@" ";" li "${li}")
      message(FATAL_ERROR "NEWS: the item \"${text}\" comes out of appstreamcli as ${li}: "
        "write it so that both read it alike")
    endif()
  endforeach()
endif()

# Written only when it changed, so that the packed copy is not redone.
file(WRITE ${QUORLIN_SHARE_DIR}/changelog.new "${changelog}\n")
file(COPY_FILE ${QUORLIN_SHARE_DIR}/changelog.new ${QUORLIN_SHARE_DIR}/changelog ONLY_IF_DIFFERENT)
file(REMOVE ${QUORLIN_SHARE_DIR}/changelog.new)
