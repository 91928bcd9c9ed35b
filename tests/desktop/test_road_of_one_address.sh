#!/usr/bin/env bash
# The road of one address through the real program: a link's text dragged
# from another program onto the list, "Save List", "Exit", a new start shows
# it, a double-click hands the expanded address to the desktop's opener.
# Then the same through the mini window's bolt, and the clipboard both ways.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm --tray
fake_opener_install
start_bar
take_screenshot 01_empty_start
LIST_X=60 LIST_Y=300

drag_text_to 60 300 text "http://www.road.example/one"
take_screenshot 02_dropped
menu_pick "$MENU_SAVE"
expect_eq "saved" "|road.example/one" "$(stored 0)"
menu_pick "$MENU_EXIT"
wait_until 5 _session_not_alive "$BREVANT_PID" || fail "Exit did not end the program"

start_bar
take_screenshot 03_restarted
double_click 40 139
wait_until 5 bash -c "[[ -s $FAKE_OPENER_LOG ]]" || fail "nothing was opened"
expect_eq "opened" "http://www.road.example/one" "$(fake_opener_arg 1)"

# Through the bolt of the mini window.
xdotool mousemove 12 120 click 1
sleep 1.5
take_screenshot 04_mini
drag_text_to 18 16 text "http://road.example/two"
double_click 18 16
sleep 0.5
take_screenshot 05_back_with_bolt_drop
menu_pick "$MENU_SAVE"
expect_eq "dropped on the bolt" "/road.example/two" "$(stored 1)"

# Paste what another program put on the clipboard; copy one back out.
clip_set "http://www.pasted.example/three"
menu_pick "$MENU_PASTE"
xdotool mousemove 40 139 click 1
menu_pick "$MENU_COPY"
expect_eq "copied out" "http://www.road.example/one" "$(clip_get)"
menu_pick "$MENU_SAVE"
expect_eq "pasted in" "|pasted.example/three" "$(stored 2)"
take_screenshot 06_final
