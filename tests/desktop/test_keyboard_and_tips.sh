#!/usr/bin/env bash
# The list's commands from the keyboard: Shift+F10 and the context-menu key
# open the command menu at the selected row and the chosen item acts; Return
# launches the selected row. Left and right buttons pressed together on the
# list open no menu. The mini window's tool tip shows while it is inactive.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm --tray
fake_opener_install
write_store $'[Settings]\n0=|one.example\n1=/two.example/b\n2=three\n'
start_bar
no_menu() { ! shown_menu "$BREVANT_PID" >/dev/null; }

# Left button held on a row, then the right one (Button 3): no menu.
press_two 40 156 1 3
holds_for 0.5 no_menu || fail "left and right together opened the menu"
xdotool mouseup 3 mouseup 1
holds_for 0.5 no_menu || fail "left and right together opened the menu at the release"
log "ok: left and right together open no menu"

# The second row is selected and the list has the focus. Shift+F10: the menu
# opens at the selected row; "Copy Selected" copies its full address.
xdotool key shift+F10
wait_until 3 shown_menu "$BREVANT_PID" >/dev/null || fail "Shift+F10 opened no menu"
read -r _ mx my _ _ <<<"$(shown_menu "$BREVANT_PID")"
take_screenshot menu_by_shift_f10
((mx < 60 && my >= 150 && my <= 180)) || fail "the menu opened at $mx,$my, not at the second row"
log "ok: Shift+F10 opened the menu at $mx,$my"
xdotool key --delay 60 Down Down Down Return
wait_until 3 no_menu || fail "the menu did not close"
expect_eq "Copy Selected from the keyboard" "http://two.example/b" "$(clip_get)"

# The context-menu key: "Launch Selected".
xdotool key Menu
wait_until 3 shown_menu "$BREVANT_PID" >/dev/null || fail "the Menu key opened no menu"
xdotool key --delay 60 Down Return
wait_until 5 bash -c "[[ -s $FAKE_OPENER_LOG ]]" || fail "Launch Selected opened nothing"
expect_eq "Launch Selected from the keyboard" "http://two.example/b" "$(fake_opener_arg 1)"

# Return launches the selected row, as a double-click does.
xdotool key --delay 60 Up Return
wait_until 5 bash -c "[[ \$(tr -cd '\\0' <$FAKE_OPENER_LOG | wc -c) -ge 4 ]]" || fail "Return launched nothing"
expect_eq "Return launched the selected row" "http://www.one.example" "$(fake_opener_arg 2)"
no_menu || fail "a menu is open"

# The mini window's tip shows while another program's window is active.
xdotool mousemove 12 120 click 1
mini=$(wait_for_window_sized "$BREVANT_PID" "46 32")
session_spawn droptarget "$(tool droptarget)" --x 600 --y 400 --w 200 --h 120
wait_for_line "$SPAWNED_OUT" '^ready$'
other=$(wait_for_window "$SPAWNED_PID")
xdotool windowactivate --sync "$other"
# The flash of the first showing has gone.
expect_flash_gone "$BREVANT_PID"
[[ $(xdotool getactivewindow) != "$mini" ]] || fail "the mini window is active"
hover_path 100 100 16 14 18 16
wait_until 4 shown_tip "$BREVANT_PID" >/dev/null || fail "no tool tip on the inactive mini window"
take_screenshot mini_tip_while_inactive
log "ok: tool tip shown: $(shown_tip "$BREVANT_PID")"
