#!/usr/bin/env bash
# brevant.exe under wine: the commands of the pop-up menu, each through the
# real menu (TrackPopupMenu): "Launch Selected", "Hide Launchbar", "Copy
# Selected", "Remove Selected", "Save List", "Clear List", "Wipe List", "Help"
# (no help file beside the program: the shell's own "file not found", told in a
# message box) and "Exit". "Paste from Clipboard" and "Open URL" are driven in
# test_road_of_one_address.sh, "About Brevant" in test_about_and_messages.sh.
# The cases are in tests/scenarios/menu_items.cases, which the Linux test reads too.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/desktop_test.sh"
source "$here/../scenarios/cases.sh"
source "$here/../scenarios/steps.sh"
CASES_SYSTEM=windows OPEN_WAIT=10
drop_text() { drop_text_to "$@"; }

wine_session_start
# brevant.exe alone in a folder: the build tree has the help file beside it
# (test_installer.sh opens that one).
mkdir -p "$SESSION_DIR/alone"
cp "$BREVANT_EXE" "$SESSION_DIR/alone/brevant.exe"
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$SESSION_DIR/alone/brevant.exe" >"$BREVANT_BIN"
fake_opener_install
cases menu_items list
write_rows "${CASES[@]}"
start_bar
take_screenshot 01_start
LIST_X=60 LIST_Y=400

# The menu as the user sees it.
_menu_open
take_screenshot 02_menu
_menu_keys Escape
wait_until 5 _menu_closed "$_MENU_WINDOW" || fail "the menu did not close on Escape"
click_apart

shown_count() { shown_windows "$BREVANT_PID" | wc -l; }
menu_open() { (($(shown_count) > windows_before)); }
opened=0
# selected_case DONE COMES: does DONE on the selected row; checks what comes of it.
selected_case() {
  case $1 in
  "Shift+F10, Return")
    # The keyboard's way: Shift+F10 opens the menu at the selected row; Return
    # (with the menu closed) launches the row.
    windows_before=$(shown_count)
    xdotool key shift+F10
    wait_until 3 menu_open || fail "Shift+F10 opened no menu"
    take_screenshot 02b_menu_from_keyboard
    xdotool key Escape
    wait_until 3 _fails menu_open || fail "Escape did not close the menu"
    xdotool key Return
    ;;
  # brevant.exe alone in its folder: no help file beside it.
  "Help without the guide") menu_named Help ;;
  *) menu_named "$1" ;;
  esac
  expect_outcome "$1" "$2"
}
xdotool mousemove 40 152 click 1
click_apart
each_case menu_items "row 2 selected" 2 selected_case

# "Remove Selected" takes the selected row out; the store changes at "Save List".
menu_named "Remove Selected"
save_list
each_case menu_items removed 2 removed_case

# "Hide Launchbar": the mini window in its place; the bolt brings the bar back.
menu_named "Hide Launchbar"
wait_until 5 unmapped "$BAR_WINDOW" || fail "Hide Launchbar left the bar shown"
take_screenshot 03_hidden_by_menu
double_click 18 16
wait_until 5 viewable "$BAR_WINDOW" || fail "the bar did not come back"
settle_window "$BAR_WINDOW"
click_apart

# "Clear List" empties the list only; "Wipe List" empties the store too.
each_case menu_items emptied 2 emptied_case
each_case menu_items wiped 1 wiped_case

menu_named Exit
wait_until 5 _session_not_alive "$BREVANT_PID" || fail "Exit did not end the program"
cases_done menu_items
