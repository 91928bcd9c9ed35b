#!/usr/bin/env bash
# brevant.exe under wine: the road of one address. Text dropped from another
# program onto the list, "Save List", "Exit", a new start shows the row, and a
# double-click hands the expanded address to the shell (ShellExecuteW, which
# wine passes to the first xdg-open on PATH: the fake opener). Then text beyond
# ASCII both ways, the clipboard both ways, the Open URL prompt, and one run
# per store.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/desktop_test.sh"

wine_session_start
fake_opener_install
start_bar
expect_eq "placed and sized as designed" "0 113 127 318" "$(window_geometry "$BAR_WINDOW")"
brevant_icon_centre >/dev/null
take_screenshot 01_empty_start
LIST_X=60 LIST_Y=300

drop_text_to 60 300 "http://www.road.example/one"
# UTF-8 from the X program: wine hands it over as Latin-1; Brevant reads it right.
drop_text_to 60 300 "http://ünï.example/päth"
take_screenshot 02_dropped
menu_pick "$MENU_SAVE"
expect_eq "saved" "|road.example/one" "$(stored 0)"
expect_eq "saved beyond ASCII" "/ünï.example/päth" "$(stored 1)"

menu_pick "$MENU_EXIT"
wait_until 5 _session_not_alive "$BREVANT_PID" || fail "Exit did not end the program"
status=0
wait "$BREVANT_PID" || status=$?
expect_eq "exit status" 0 "$status"
no_icon() { ! _session_find_icon ""; }
wait_until 5 no_icon || fail "the tray icon is still there after Exit"

start_bar
take_screenshot 03_restarted
double_click 40 139
wait_until 10 bash -c "[[ -s $FAKE_OPENER_LOG ]]" || fail "nothing was opened"
expect_eq "opened" "http://www.road.example/one" "$(fake_opener_arg 1)"

# The clipboard both ways, beyond ASCII (workaround 4).
sleep "$CLICK_APART"
clip_set "http://www.päste.example/drei"
menu_pick "$MENU_PASTE"
xdotool mousemove 40 139 click 1
sleep "$CLICK_APART"
menu_pick "$MENU_COPY"
expect_eq "copied out" "http://www.road.example/one" "$(clip_get)"
menu_pick "$MENU_SAVE"
expect_eq "pasted in" "|päste.example/drei" "$(stored 2)"

# "Open URL": the prompt is a dialog of its own; OK opens the typed address.
menu_pick "$MENU_OPEN_URL"
prompt=$(wait_for_named "Open URL" 10)
take_screenshot 04_open_url
xdotool windowfocus --sync "$prompt" type "www.typed.example/a"
xdotool key Return
wait_until 5 no_named "Open URL" || fail "the prompt did not close"
wait_until 10 bash -c "[[ \$(tr -cd '\\0' <$FAKE_OPENER_LOG | wc -c) -ge 4 ]]" ||
  fail "Open URL opened nothing"
expect_eq "typed address opened" "http://www.typed.example/a" "$(fake_opener_arg 2)"

# One run per store: a second start brings the hidden bar forward and ends.
xdotool mousemove 12 120 click 1
wait_until 5 unmapped "$BAR_WINDOW" || fail "Hide did not hide the bar"
first=$BREVANT_PID
session_spawn second "$BREVANT_BIN"
second=$SPAWNED_PID
wait_until 15 _session_not_alive "$second" || fail "the second start did not end"
status=0
wait "$second" || status=$?
expect_eq "second start's exit status" 0 "$status"
grep -q "already running" "$SPAWNED_OUT" || fail "the second start said: $(cat "$SPAWNED_OUT")"
wait_until 5 viewable "$BAR_WINDOW" || fail "the bar did not come forward"
_session_alive "$first" || fail "the first Brevant ended"
take_screenshot 05_brought_forward
