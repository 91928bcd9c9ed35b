# Run as `cmake -DROOT=<source tree> -P source_lists.cmake`: the build's source lists
# against the tree, both ways, so that no hand-kept list drifts.
#  - Every .cpp, .c and .h under src/ and tests/ is named in a CMakeLists.txt or a .cmake
#    file of a folder above it, by its path from that folder, or in any of them by its
#    path from ${PROJECT_SOURCE_DIR}.
#  - Every .cpp, .c and .h a CMakeLists.txt or .cmake file names exists, by its path
#    from that file's folder or a folder above it (a .cmake file is read by a
#    CMakeLists.txt above it), or as an include path under src/ ("platform/text.h").
#    A name built from a variable (a generated file, a loop's name) is not checked, nor
#    a name in a comment, nor the headers the build generates (generated_headers).
# Prints every file that breaks either rule and fails when there is one.
cmake_minimum_required(VERSION 3.22)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P source_lists.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# Every CMake file of the tree but those of build folders (a folder with a
# CMakeCache.txt, and what is under it) and hidden ones, with its text without comments.
file(GLOB_RECURSE cmake_files LIST_DIRECTORIES false RELATIVE ${ROOT}
  ${ROOT}/CMakeLists.txt ${ROOT}/*/CMakeLists.txt ${ROOT}/*.cmake)
file(GLOB_RECURSE caches LIST_DIRECTORIES false RELATIVE ${ROOT} ${ROOT}/*/CMakeCache.txt)
foreach(cache ${caches})
  get_filename_component(build_folder ${cache} DIRECTORY)
  list(FILTER cmake_files EXCLUDE REGEX "^${build_folder}/")
endforeach()
list(FILTER cmake_files EXCLUDE REGEX "(^|/)\\.")
set(listed_anywhere "")
foreach(cmake_file ${cmake_files})
  file(STRINGS ${ROOT}/${cmake_file} lines)
  set(text "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#.*" "" line "${line}")
    string(REGEX REPLACE "[ \t]#[^\"]*$" "" line "${line}")
    string(APPEND text " ${line}\n")
  endforeach()
  set(text_${cmake_file} "${text}")
endforeach()

set(faults "")
set(generated_headers version.h install_dirs.h)

# Each source: named from the folder of a CMake file above it.
file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${ROOT}
  ${ROOT}/src/*.cpp ${ROOT}/src/*.c ${ROOT}/src/*.h
  ${ROOT}/tests/*.cpp ${ROOT}/tests/*.c ${ROOT}/tests/*.h)
foreach(source ${sources})
  set(named FALSE)
  foreach(cmake_file ${cmake_files})
    get_filename_component(folder ${cmake_file} DIRECTORY)
    string(FIND "${text_${cmake_file}}" "\${PROJECT_SOURCE_DIR}/${source}" at)
    if(NOT at EQUAL -1)
      set(named TRUE)
      break()
    elseif(folder STREQUAL "")
      set(relative ${source})
    elseif(source MATCHES "^${folder}/")
      string(LENGTH "${folder}/" skip)
      string(SUBSTRING ${source} ${skip} -1 relative)
    else()
      continue()
    endif()
    string(REGEX REPLACE "([][+.*?^$()|\\\\])" "\\\\\\1" pattern "${relative}")
    if(text_${cmake_file} MATCHES "(^|[ \t\n(\"]|}/)${pattern}([ \t\n)\"]|$)")
      set(named TRUE)
      break()
    endif()
  endforeach()
  if(NOT named)
    list(APPEND faults "${source}: in no CMake file's source list")
  endif()
endforeach()

# Each name: a file that exists.
foreach(cmake_file ${cmake_files})
  get_filename_component(folder ${cmake_file} DIRECTORY)
  string(REGEX MATCHALL "[^ \t\n()\"]+\\.(cpp|c|h)([ \t\n)\"])" names "${text_${cmake_file}}")
  foreach(name ${names})
    string(REGEX REPLACE "[ \t\n)\"]$" "" name "${name}")
    string(REPLACE "\${CMAKE_CURRENT_LIST_DIR}/" "" name "${name}")
    string(REPLACE "\${CMAKE_CURRENT_SOURCE_DIR}/" "" name "${name}")
    string(REPLACE "\${TESTS_DIR}/" "${ROOT}/tests/" name "${name}")
    string(REPLACE "\${PROJECT_SOURCE_DIR}/" "${ROOT}/" name "${name}")
    if(name MATCHES "\\$" OR name IN_LIST generated_headers)
      continue()
    endif()
    set(found FALSE)
    if(IS_ABSOLUTE "${name}")
      if(EXISTS "${name}")
        set(found TRUE)
      endif()
    else()
      set(base ${folder})
      while(TRUE)
        if(EXISTS "${ROOT}/${base}/${name}" OR EXISTS "${ROOT}/src/${name}")
          set(found TRUE)
          break()
        endif()
        if(base STREQUAL "")
          break()
        endif()
        get_filename_component(base "${base}" DIRECTORY)
      endwhile()
    endif()
    if(NOT found)
      list(APPEND faults "${cmake_file}: names ${name}, which is not in the tree")
    endif()
  endforeach()
endforeach()

if(faults)
  list(REMOVE_DUPLICATES faults)
  list(JOIN faults "\n" report)
  message(FATAL_ERROR "Source lists out of step with the tree:\n${report}")
endif()
list(LENGTH sources count)
message(STATUS "Every source of src/ and tests/ is listed, and every listed file exists")
