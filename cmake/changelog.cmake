# The releases of CHANGELOG.md, read at configure time so that the metainfo, the manual
# page and the Debian changelog say what the changelog says. An entry starts with
# "## VERSION (YYYY-MM-DD)"; its lines "- ..." are what changed. The newest entry must be
# the project's version.
# Who builds the Debian package, as "Name <address>": its Maintainer field and the
# signature of its changelog. Brevant has no address of its own to name, so the one who
# builds the package answers for it (scripts/package asks for it, as Debian's own tools
# do, from DEBFULLNAME and DEBEMAIL). Left empty, no Debian package can be made, and the
# changelog of an install from source is signed by the developers, without an address.
set(BREVANT_MAINTAINER "" CACHE STRING
  "Who builds the Debian package, as \"Name <address>\" (its Maintainer field)")

# A semicolon would split a line in CMake's lists: it travels as "{semicolon}" until used.
file(READ ${PROJECT_SOURCE_DIR}/CHANGELOG.md changelog_text)
string(REPLACE ";" "{semicolon}" changelog_text "${changelog_text}")
string(REPLACE "\n" ";" changelog_lines "${changelog_text}")
set(BREVANT_RELEASES "")
set(current "")
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^## ([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
    set(current ${CMAKE_MATCH_1})
    list(APPEND BREVANT_RELEASES ${current})
    set(BREVANT_RELEASE_DATE_${current} ${CMAKE_MATCH_2})
    set(BREVANT_RELEASE_NOTES_${current} "")
  elseif(current AND line MATCHES "^- (.+)$")
    list(APPEND BREVANT_RELEASE_NOTES_${current} "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(GET BREVANT_RELEASES 0 newest)
if(NOT newest STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR
    "CHANGELOG.md's newest entry is ${newest}, the project's version ${PROJECT_VERSION}")
endif()
set(BREVANT_RELEASE_DATE ${BREVANT_RELEASE_DATE_${newest}})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

# The releases as AppStream <release> elements, newest first.
function(brevant_xml_text out text)
  string(REPLACE "{semicolon}" ";" text "${text}")
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
set(BREVANT_METAINFO_RELEASES "")
foreach(version IN LISTS BREVANT_RELEASES)
  string(APPEND BREVANT_METAINFO_RELEASES
    "    <release version=\"${version}\" date=\"${BREVANT_RELEASE_DATE_${version}}\">\n"
    "      <description>\n        <ul>\n")
  foreach(note IN LISTS BREVANT_RELEASE_NOTES_${version})
    brevant_xml_text(note "${note}")
    string(APPEND BREVANT_METAINFO_RELEASES "          <li>${note}</li>\n")
  endforeach()
  string(APPEND BREVANT_METAINFO_RELEASES "        </ul>\n      </description>\n    </release>\n")
endforeach()
string(REGEX REPLACE "\n$" "" BREVANT_METAINFO_RELEASES "${BREVANT_METAINFO_RELEASES}")

# The releases as a Debian changelog (the package is native: its version has no Debian
# revision, so this is its only changelog), lines wrapped within 80 columns.
function(brevant_debian_changelog out maintainer)
  set(text "")
  foreach(version IN LISTS BREVANT_RELEASES)
    execute_process(COMMAND date -u -R -d "${BREVANT_RELEASE_DATE_${version}} 12:00"
      OUTPUT_VARIABLE when OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND text "brevant (${version}) unstable; urgency=medium\n\n")
    foreach(note IN LISTS BREVANT_RELEASE_NOTES_${version})
      string(REPLACE " " ";" words "${note}")
      set(line "  *")
      foreach(word IN LISTS words)
        string(REPLACE "{semicolon}" ";" word "${word}")
        string(LENGTH "${line} ${word}" width)
        if(width GREATER 78 AND NOT line MATCHES "^ +\\*?$")
          string(APPEND text "${line}\n")
          set(line "   ")
        endif()
        string(APPEND line " ${word}")
      endforeach()
      string(APPEND text "${line}\n")
    endforeach()
    if(maintainer STREQUAL "")
      string(APPEND text "\n -- The Brevant developers  ${when}\n\n")
    else()
      string(APPEND text "\n -- ${maintainer}  ${when}\n\n")
    endif()
  endforeach()
  string(REGEX REPLACE "\n\n$" "\n" text "${text}")
  file(WRITE ${out} "${text}")
endfunction()
