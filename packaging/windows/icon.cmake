# The bolt as brevant.exe's icon: make_ico draws brevant.ico at build time
# from the picture the program shows, enlarged as the Linux icons are (packaging/linux/).
# A cross build compiles make_ico with the build machine's C++ compiler, since
# it cannot run what it builds. Sets BREVANT_ICO (empty without an icon) and
# the target brevant_icon.

set(BREVANT_ICON_SIZES 16 24 32 48 64 128 256)
set(make_ico_sources
  ${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.cpp
  ${PROJECT_SOURCE_DIR}/src/pictures/bolt.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/forms/picture.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/forms/xpm.cpp)
set(BREVANT_ICO ${CMAKE_BINARY_DIR}/brevant.ico)

if(NOT CMAKE_CROSSCOMPILING)
  add_executable(make_ico ${make_ico_sources})
  target_include_directories(make_ico PRIVATE
    ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  if(MSVC)
    target_compile_definitions(make_ico PRIVATE _CRT_SECURE_NO_WARNINGS)
  endif()
  set(make_ico_command $<TARGET_FILE:make_ico>)
  set(make_ico_depends make_ico)
else()
  find_program(BREVANT_HOST_CXX NAMES c++ g++ clang++
    DOC "The build machine's C++ compiler, for the tool that draws brevant.exe's icon")
  if(BREVANT_HOST_CXX)
    set(make_ico_command ${CMAKE_BINARY_DIR}/host/make_ico)
    add_custom_command(
      OUTPUT ${make_ico_command}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
      COMMAND ${BREVANT_HOST_CXX} -std=c++20 -O1 -Wall -Wextra
        -I${PROJECT_SOURCE_DIR}/src -I${CMAKE_BINARY_DIR}/generated
        -o ${make_ico_command} ${make_ico_sources}
      DEPENDS ${make_ico_sources}
        ${PROJECT_SOURCE_DIR}/src/platform/forms/xpm.h ${PROJECT_SOURCE_DIR}/src/platform/forms/picture.h
        ${PROJECT_SOURCE_DIR}/src/pictures/bolt.h
      COMMENT "Building make_ico for the build machine"
      VERBATIM)
    set(make_ico_depends ${make_ico_command})
  else()
    message(STATUS "No C++ compiler for the build machine: brevant.exe gets no icon")
    set(BREVANT_ICO "")
  endif()
endif()

if(BREVANT_ICO)
  add_custom_command(
    OUTPUT ${BREVANT_ICO}
    COMMAND ${make_ico_command} ${BREVANT_ICO} ${BREVANT_ICON_SIZES}
    DEPENDS ${make_ico_depends}
    COMMENT "Drawing the bolt as brevant.ico"
    VERBATIM)
  add_custom_target(brevant_icon DEPENDS ${BREVANT_ICO})
  set(BREVANT_ICON_RC "1 ICON \"${BREVANT_ICO}\"")
else()
  set(BREVANT_ICON_RC "")
endif()
