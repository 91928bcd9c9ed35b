# The logic suites on the headless backend: one program, brevant_tests, for the
# Linux build (tests/CMakeLists.txt) and the Windows build under wine
# (tests/windows/CMakeLists.txt) alike. The program's folders are listed here;
# the platform layer's wings list their own (platform/CMakeLists.txt), with the
# tests of one system only under platform/os/.
target_sources(brevant_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/about/test_about.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bookmarks/launchbar_run.h
  ${CMAKE_CURRENT_LIST_DIR}/bookmarks/test_add_url.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bookmarks/test_bookmark_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bookmarks/test_bookmark_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bookmarks/test_bookmark_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bookmarks/test_browser_bookmarks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bookmarks/test_drop_and_paste.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bookmarks/test_fixtures.h
  ${CMAKE_CURRENT_LIST_DIR}/bookmarks/test_list_editing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bookmarks/test_list_following.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bookmarks/test_list_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/test_command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/test_requests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/test_saved_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launchbar/test_docking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launchbar/test_launch_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launchbar/test_launch_rule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launchbar/test_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launchbar/test_shell_open.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launchbar/test_startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launchbar/test_tray_and_exit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/miniwindow/test_flash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/miniwindow/test_mini_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/files.h
  ${CMAKE_CURRENT_LIST_DIR}/support/headless_program.h)
target_include_directories(brevant_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(brevant_tests PRIVATE brevant_program brevant_platform_headless
  GTest::gtest_main)
