# Compiles the user's guide (the HTML pages of docs/guide/) into BrevantHelp.chm
# with chmcmd: copies the pages into a work folder, writes the project (.hhp)
# and its contents (.hhc) from them, and compiles. The contents follow the
# order in which index.html links the other pages; each entry is named by its
# page's heading.
#
#   cmake -DCHMCMD=... -DGUIDE_DIR=... -DWORK_DIR=... -DOUTPUT=.../BrevantHelp.chm
#         -P help.cmake

cmake_minimum_required(VERSION 3.22)

foreach(var CHMCMD GUIDE_DIR WORK_DIR OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "help.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${GUIDE_DIR}/../guide.cmake)
set(guide_files ${BREVANT_GUIDE_PAGES})
list(SORT guide_files)
if(NOT "index.html" IN_LIST guide_files)
  message(FATAL_ERROR "help.cmake: no index.html in ${GUIDE_DIR}")
endif()
foreach(f ${guide_files})
  configure_file(${GUIDE_DIR}/${f} ${WORK_DIR}/${f} COPYONLY)
endforeach()

# A page's name in the contents: its heading (<h1>); the guide's own page, and a
# page without a plain heading, by its <title>.
function(page_title page out)
  file(READ ${GUIDE_DIR}/${page} text)
  if(NOT page STREQUAL "index.html" AND text MATCHES "<h1>([^<]*)</h1>")
    set(title "${CMAKE_MATCH_1}")
  elseif(text MATCHES "<title>([^<]*)</title>")
    set(title "${CMAKE_MATCH_1}")
  else()
    set(title "${page}")
  endif()
  string(STRIP "${title}" title)
  string(REPLACE "&" "&amp;" title "${title}")
  string(REPLACE "\"" "&quot;" title "${title}")
  set(${out} "${title}" PARENT_SCOPE)
endfunction()

# The pages in the order index.html names them, then any it does not name.
set(pages index.html)
file(READ ${GUIDE_DIR}/index.html index_text)
string(REGEX MATCHALL "href=\"[^\"#]+\\.html" links "${index_text}")
foreach(link ${links})
  string(REGEX REPLACE "^href=\"" "" page "${link}")
  if(page IN_LIST guide_files AND NOT page IN_LIST pages)
    list(APPEND pages ${page})
  endif()
endforeach()
foreach(f ${guide_files})
  if(f MATCHES "\\.html$" AND NOT f IN_LIST pages)
    list(APPEND pages ${f})
  endif()
endforeach()

set(hhc "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML>\n<HEAD></HEAD>\n<BODY>\n")
string(APPEND hhc "<OBJECT type=\"text/site properties\">\n")
string(APPEND hhc "  <param name=\"Window Styles\" value=\"0x800025\">\n</OBJECT>\n<UL>\n")
foreach(page ${pages})
  page_title(${page} title)
  string(APPEND hhc "  <LI><OBJECT type=\"text/sitemap\">\n")
  string(APPEND hhc "    <param name=\"Name\" value=\"${title}\">\n")
  string(APPEND hhc "    <param name=\"Local\" value=\"${page}\">\n  </OBJECT>\n")
endforeach()
string(APPEND hhc "</UL>\n</BODY>\n</HTML>\n")
file(WRITE ${WORK_DIR}/BrevantHelp.hhc "${hhc}")

page_title(index.html index_title)
get_filename_component(chm_name ${OUTPUT} NAME)
set(hhp "[OPTIONS]\n")
string(APPEND hhp "Compatibility=1.1 or later\n")
string(APPEND hhp "Compiled file=${chm_name}\n")
string(APPEND hhp "Contents file=BrevantHelp.hhc\n")
string(APPEND hhp "Default Window=main\n")
string(APPEND hhp "Default topic=index.html\n")
string(APPEND hhp "Display compile progress=No\n")
string(APPEND hhp "Full-text search=Yes\n")
string(APPEND hhp "Language=0x409 English (United States)\n")
string(APPEND hhp "Title=${index_title}\n\n")
string(APPEND hhp "[WINDOWS]\n")
string(APPEND hhp "main=\"${index_title}\",\"BrevantHelp.hhc\",,\"index.html\",\"index.html\",,,,,0x2520,220,0x3006,,,,,,,,0\n\n")
string(APPEND hhp "[FILES]\n")
foreach(f ${guide_files})
  string(APPEND hhp "${f}\n")
endforeach()
file(WRITE ${WORK_DIR}/BrevantHelp.hhp "${hhp}")

file(REMOVE ${WORK_DIR}/${chm_name})
execute_process(
  COMMAND ${CHMCMD} BrevantHelp.hhp
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS ${WORK_DIR}/${chm_name} OR output MATCHES "[Ee]rror")
  message(FATAL_ERROR "chmcmd could not compile the guide (${result}):\n${output}")
endif()
file(COPY_FILE ${WORK_DIR}/${chm_name} ${OUTPUT})
