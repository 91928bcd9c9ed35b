# What ships for Windows, built beside brevant.exe in the Windows build tree:
#   BrevantHelp.chm                   the user's guide (docs/guide/), with chmcmd
#   brevant-VERSION-windows.zip       the folder Brevant-VERSION: brevant.exe, BrevantHelp.chm,
#                                     LICENSE.txt, README.txt and the file "portable", which
#                                     keeps the list beside brevant.exe
#   Brevant-VERSION-setup.exe         the installer, with makensis (brevant.nsi)
# Each is part of the default build when its tool is found (Debian: fp-utils,
# nsis). Sets BREVANT_CHM, BREVANT_ZIP and BREVANT_INSTALLER (empty when not made).

find_program(BREVANT_CHMCMD chmcmd DOC "chmcmd, the CHM compiler of Free Pascal")
find_program(BREVANT_MAKENSIS makensis DOC "makensis, the NSIS compiler")

set(windows_dir ${PROJECT_SOURCE_DIR}/packaging/windows)
# Where brevant.exe is built (a multi-configuration generator adds the configuration).
if(CMAKE_CONFIGURATION_TYPES)
  set(exe_dir ${CMAKE_BINARY_DIR}/$<CONFIG>)
else()
  set(exe_dir ${CMAKE_BINARY_DIR})
endif()
set(BREVANT_CHM "")
set(BREVANT_ZIP "")
set(BREVANT_INSTALLER "")

include(${PROJECT_SOURCE_DIR}/docs/guide.cmake)
list(TRANSFORM BREVANT_GUIDE_PAGES PREPEND ${PROJECT_SOURCE_DIR}/docs/guide/
  OUTPUT_VARIABLE guide_files)
if(BREVANT_CHMCMD AND guide_files)
  # Beside brevant.exe, where "Help" looks for it, in the build tree as well.
  set(BREVANT_CHM ${exe_dir}/BrevantHelp.chm)
  add_custom_command(
    OUTPUT ${BREVANT_CHM}
    COMMAND ${CMAKE_COMMAND} -DCHMCMD=${BREVANT_CHMCMD}
      -DGUIDE_DIR=${PROJECT_SOURCE_DIR}/docs/guide -DWORK_DIR=${CMAKE_BINARY_DIR}/help
      -DOUTPUT=${BREVANT_CHM} -P ${windows_dir}/help.cmake
    DEPENDS ${guide_files} ${PROJECT_SOURCE_DIR}/docs/guide.cmake ${windows_dir}/help.cmake
    COMMENT "Compiling the user's guide into BrevantHelp.chm"
    VERBATIM)
  add_custom_target(brevant_help ALL DEPENDS ${BREVANT_CHM})
  install(FILES ${BREVANT_CHM} DESTINATION .)
else()
  message(STATUS "No chmcmd (Debian: fp-utils): no BrevantHelp.chm, no zip, no installer")
endif()

set(license ${PROJECT_SOURCE_DIR}/LICENSE)
if(BREVANT_CHM AND EXISTS ${license})
  # What the zip and the installer hold, as they hold it.
  set(stage ${CMAKE_BINARY_DIR}/package)
  set(staged ${stage}/brevant.exe ${stage}/BrevantHelp.chm ${stage}/LICENSE.txt ${stage}/README.txt)
  add_custom_command(
    OUTPUT ${staged}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:brevant> ${BREVANT_CHM} ${stage}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${license} -DOUTPUT=${stage}/LICENSE.txt
      -P ${windows_dir}/text_file.cmake
    COMMAND ${CMAKE_COMMAND} -DCONFIGURE=1 -DPROJECT_VERSION=${PROJECT_VERSION}
      -DINPUT=${windows_dir}/README.txt.in -DOUTPUT=${stage}/README.txt
      -P ${windows_dir}/text_file.cmake
    DEPENDS brevant ${BREVANT_CHM} ${license} ${windows_dir}/README.txt.in
      ${windows_dir}/text_file.cmake
    COMMENT "Gathering what the Windows zip and installer hold"
    VERBATIM)
  # One target makes the shared files, so that the zip and the installer,
  # built in parallel, do not both make them.
  add_custom_target(brevant_package_files DEPENDS ${staged})
  add_dependencies(brevant_package_files brevant_help)

  # The zip unpacks into one folder, whose "portable" file makes the copy keep its
  # list beside brevant.exe (the installer ships no such file).
  set(BREVANT_ZIP ${CMAKE_BINARY_DIR}/brevant-${PROJECT_VERSION}-windows.zip)
  set(zip_root Brevant-${PROJECT_VERSION})
  set(zip_stage ${CMAKE_BINARY_DIR}/zip)
  add_custom_command(
    OUTPUT ${BREVANT_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${BREVANT_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_stage}/${zip_root}
    COMMAND ${CMAKE_COMMAND} -E copy ${staged} ${zip_stage}/${zip_root}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${windows_dir}/portable.in
      -DOUTPUT=${zip_stage}/${zip_root}/portable -P ${windows_dir}/text_file.cmake
    COMMAND ${CMAKE_COMMAND} -E chdir ${zip_stage}
      ${CMAKE_COMMAND} -E tar cf ${BREVANT_ZIP} --format=zip ${zip_root}
    DEPENDS ${staged} ${windows_dir}/portable.in
    COMMENT "Packing brevant-${PROJECT_VERSION}-windows.zip"
    VERBATIM)
  add_custom_target(brevant_zip ALL DEPENDS ${BREVANT_ZIP})
  add_dependencies(brevant_zip brevant_package_files)

  if(BREVANT_MAKENSIS)
    set(BREVANT_INSTALLER ${CMAKE_BINARY_DIR}/Brevant-${PROJECT_VERSION}-setup.exe)
    set(icon_define "")
    if(BREVANT_ICO)
      set(icon_define -DICON=${BREVANT_ICO})
    endif()
    add_custom_command(
      OUTPUT ${BREVANT_INSTALLER}
      COMMAND ${BREVANT_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSTAGE=${stage}
        -DOUTFILE=${BREVANT_INSTALLER} ${icon_define} ${windows_dir}/brevant.nsi
      DEPENDS ${staged} ${BREVANT_ICO} ${windows_dir}/brevant.nsi
      COMMENT "Making the installer Brevant-${PROJECT_VERSION}-setup.exe"
      VERBATIM)
    add_custom_target(brevant_installer ALL DEPENDS ${BREVANT_INSTALLER})
    add_dependencies(brevant_installer brevant_package_files)
    if(BREVANT_ICO)
      add_dependencies(brevant_installer brevant_icon)
    endif()
  else()
    message(STATUS "No makensis (Debian: nsis): no Windows installer")
  endif()
elseif(BREVANT_CHM)
  message(STATUS "No LICENSE: no Windows zip or installer")
endif()
