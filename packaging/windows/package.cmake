# What ships for Windows, built beside brevant.exe in the Windows build tree:
#   BrevantHelp.chm                   the user's guide (docs/guide/), with chmcmd
#   brevant-VERSION-windows.zip       brevant.exe, BrevantHelp.chm, LICENSE.txt, README.txt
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

file(GLOB guide_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/guide/*)
if(BREVANT_CHMCMD AND guide_files)
  # Beside brevant.exe, where "Help" looks for it, in the build tree as well.
  set(BREVANT_CHM ${exe_dir}/BrevantHelp.chm)
  add_custom_command(
    OUTPUT ${BREVANT_CHM}
    COMMAND ${CMAKE_COMMAND} -DCHMCMD=${BREVANT_CHMCMD}
      -DGUIDE_DIR=${PROJECT_SOURCE_DIR}/docs/guide -DWORK_DIR=${CMAKE_BINARY_DIR}/help
      -DOUTPUT=${BREVANT_CHM} -P ${windows_dir}/help.cmake
    DEPENDS ${guide_files} ${windows_dir}/help.cmake
    COMMENT "Compiling the user's guide into BrevantHelp.chm"
    VERBATIM)
  add_custom_target(brevant_help ALL DEPENDS ${BREVANT_CHM})
else()
  message(STATUS "No chmcmd (Debian: fp-utils): no BrevantHelp.chm, no zip, no installer")
endif()

