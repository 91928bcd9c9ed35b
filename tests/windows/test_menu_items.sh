#!/usr/bin/env bash
# brevant.exe under wine: the commands of the pop-up menu, each through the
# real menu (TrackPopupMenu): "Launch Selected", "Hide Launchbar", "Copy
# Selected", "Remove Selected", "Save List", "Clear List", "Wipe List", "Help"
# (no help file beside the program: the shell's own "file not found", told in a
# message box) and "Exit". "Paste from Clipboard" and "Open URL" are driven in
# test_road_of_one_address.sh, "About Brevant" in test_about_and_messages.sh.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/desktop_test.sh"

wine_session_start
# brevant.exe alone in a folder: the build tree has the help file beside it
# (test_installer.sh opens that one).
mkdir -p "$SESSION_DIR/alone"
cp "$BREVANT_EXE" "$SESSION_DIR/alone/brevant.exe"
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$SESSION_DIR/alone/brevant.exe" >"$BREVANT_BIN"
fake_opener_install
write_store $'[Settings]\n0=|one.example\n1=/two.example\n2=three.example\n'
start_bar
take_screenshot 01_start
LIST_X=60 LIST_Y=400

# The menu as the user sees it.
xdotool mousemove "$LIST_X" "$LIST_Y" click 3
sleep 0.5
take_screenshot 02_menu
xdotool key Escape
sleep "$CLICK_APART"

# "Launch Selected" with the second row selected.
xdotool mousemove 40 152 click 1
sleep "$CLICK_APART"
menu_pick "$MENU_LAUNCH"
wait_until 10 bash -c "[[ -s $FAKE_OPENER_LOG ]]" || fail "Launch Selected opened nothing"
# wine's browser launcher writes an address in its canonical form: a slash after a
# bare host.
expect_eq "launched" "http://two.example/" "$(fake_opener_arg 1)"

# The keyboard's way: Shift+F10 opens the menu at the selected row; Return launches it.
shown_count() { shown_windows "$BREVANT_PID" | wc -l; }
windows_before=$(shown_count)
xdotool key shift+F10
menu_open() { (($(shown_count) > windows_before)); }
wait_until 3 menu_open || fail "Shift+F10 opened no menu"
take_screenshot 02b_menu_from_keyboard
xdotool key Escape
sleep 0.3
xdotool key Return
wait_until 10 bash -c "[[ \$(tr -cd '\\0' <$FAKE_OPENER_LOG | wc -c) -ge 4 ]]" || fail "Return launched nothing"
expect_eq "launched by Return" "http://two.example/" "$(fake_opener_arg 2)"

# "Copy Selected" puts the whole address on the clipboard.
menu_pick "$MENU_COPY"
expect_eq "copied" "http://two.example" "$(clip_get)"

# "Help" with no help file beside the program: the shell says the file is not
# there (ShellExecuteW's 2), and Brevant tells it.
menu_pick "$MENU_HELP"
box_says "File not found"

# "Remove Selected" takes the selected row out; the store changes at "Save List".
menu_pick "$MENU_REMOVE"
menu_pick "$MENU_SAVE"
expect_eq "after removing row 1: slot 1" "three.example" "$(stored 1)"
expect_eq "after removing row 1: slot 2" "" "$(stored 2)"

# "Hide Launchbar": the mini window in its place; the bolt brings the bar back.
menu_pick "$MENU_HIDE"
wait_until 5 unmapped "$BAR_WINDOW" || fail "Hide Launchbar left the bar shown"
take_screenshot 03_hidden_by_menu
double_click 18 16
wait_until 5 viewable "$BAR_WINDOW" || fail "the bar did not come back"
sleep "$CLICK_APART"

# "Clear List" empties the list only; "Wipe List" empties the store too.
menu_pick "$MENU_CLEAR"
expect_eq "store untouched by Clear List" "|one.example" "$(stored 0)"
menu_pick "$MENU_SAVE"
expect_eq "cleared and saved" "" "$(stored 0)"
drop_text_to 60 300 "http://www.again.example/"
menu_pick "$MENU_SAVE"
expect_eq "added again" "|again.example/" "$(stored 0)"
menu_pick "$MENU_WIPE"
expect_eq "wiped" "" "$(stored 0)"
expect_eq "all 61 slots written" 61 "$(grep -cE '^[0-9]+=' "$(STORE_FILE)")"

menu_pick "$MENU_EXIT"
wait_until 5 _session_not_alive "$BREVANT_PID" || fail "Exit did not end the program"
