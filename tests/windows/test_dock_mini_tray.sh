#!/usr/bin/env bash
# brevant.exe under wine: docking by dragging "Move " to the top of the screen
# and back (the desktop's own move loop, which openbox runs for wine), hiding
# to the mini window with its one-second flash, a drop on its bolt, moving it
# by its red box, the notification icon's left and right presses, and Exit.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/desktop_test.sh"

wine_session_start
write_store $'[Settings]\n0=|example.com\n'
start_bar
expect_eq "start" "0 113 127 318" "$(window_geometry "$BAR_WINDOW")"

# Drag "Move " to the top edge: a strip across the screen (its width less 200
# twips), 800 twips high.
docked() { [[ $(window_geometry "$BAR_WINDOW") == "0 0 1267 53" ]]; }
drag_window "$BAR_WINDOW" 100 9 100 10 docked
log "ok: docked"
take_screenshot 01_docked
settle_window "$BAR_WINDOW"

# Drag the strip down: the narrow bar again, at left 1 twip and the dropped top.
undocked() { [[ $(window_geometry "$BAR_WINDOW") == "0 300 127 318" ]]; }
drag_window "$BAR_WINDOW" 1200 8 1200 308 undocked
log "ok: undocked"
settle_window "$BAR_WINDOW"
LIST_X=60 LIST_Y=500

# "Hide": the mini window at the top-left corner, and the flash in the middle.
xdotool mousemove 12 310 click 1
wait_until 5 unmapped "$BAR_WINDOW" || fail "Hide did not hide the bar"
# The flash is shown right after the mini window, and lives one second.
wait_for_flash "$BREVANT_PID"
flash=$FLASH
mini=$(wait_until 5 window_of_size "$BREVANT_PID" "46 32" && window_of_size "$BREVANT_PID" "46 32") ||
  fail "no mini window"
expect_eq "mini window" "0 0 46 32" "$(window_geometry "$mini")"
expect_eq "flash in the middle" "619 491 42 42" "$FLASH_GEOMETRY"
take_screenshot 02_mini_and_flash
wait_until 2 _fails viewable "$flash" || fail "the flash did not close"
log "ok: the flash closed"

# A link's text dropped on the bolt reaches the hidden bar's list.
drop_text_to 18 16 "http://bolt.example/"

# The red box moves the mini window (wine's own move loop: it is no managed window).
moved() { [[ $(window_geometry "$mini") == "300 200 46 32" ]]; }
drag_window "$mini" 40 16 340 216 moved
log "ok: moved by its red box"
take_screenshot 03_mini_moved

# Double-click the bolt: the bar is back, the mini window hidden.
double_click 318 216
wait_until 5 viewable "$BAR_WINDOW" || fail "the bar did not come back"
settle_window "$BAR_WINDOW"
wait_until 5 unmapped "$mini" || fail "the mini window is still shown"
click_apart
save_list
expect_eq "dropped on the bolt, saved" "/bolt.example/" "$(stored 1)"

# The icon: a left press shows the mini window in place of the bar; a right press
# hides both; a left press brings the mini window back.
read -r ix iy <<<"$(brevant_icon_centre)"
xdotool mousemove "$ix" "$iy" click 1
wait_until 5 unmapped "$BAR_WINDOW" || fail "left press: the bar is still shown"
wait_until 5 viewable "$mini" || fail "left press: no mini window"
click_apart
xdotool mousemove "$ix" "$iy" click 3
wait_until 5 unmapped "$mini" || fail "right press: the mini window is still shown"
unmapped "$BAR_WINDOW" || fail "right press: the bar is shown"
take_screenshot 04_icon_only
click_apart
xdotool mousemove "$ix" "$iy" click 1
wait_until 5 viewable "$mini" || fail "left press after right: no mini window"
log "ok: the icon's presses"

# Exit from the bar: the icon goes, the program ends with status 0, nothing is saved.
double_click 318 216
wait_until 5 viewable "$BAR_WINDOW" || fail "the bar did not come back"
settle_window "$BAR_WINDOW"
click_apart
drop_text_to 60 500 "http://unsaved.example/"
before=$(cat "$(STORE_FILE)")
exit_brevant
status=0
wait "$BREVANT_PID" || status=$?
expect_eq "exit status" 0 "$status"
expect_eq "store untouched by Exit" "$before" "$(cat "$(STORE_FILE)")"
