#!/usr/bin/env bash
# Moving and docking by the "Move " label, hiding to the mini drop window and
# its one-second flash, a drop on the bolt, the tray icon's presses, and Exit.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm --tray
write_store $'[Settings]\n0=|example.com\n'
start_bar
expect_eq "start" "0 113 127 318" "$(window_geometry "$BAR_WINDOW")"

# Drag "Move " to the top edge: the bar docks as a strip across the screen
# (screen width minus 200 twips, 800 twips high).
press_drag 100 122 100 80 100 10
# The width and the height reach the X server one after the other: wait for both.
expect_geometry "docked" "$BAR_WINDOW" "0 0 1267 53" 5
take_screenshot docked

# Drag the strip down: the narrow bar again, at left 1 twip and the dropped top.
press_drag 1200 8 1200 100 1200 308
expect_geometry "undocked" "$BAR_WINDOW" "0 300 127 318"

# "Hide": the mini window at the top-left corner, and the flash in the middle.
xdotool mousemove 12 310 click 1
wait_for_flash "$BREVANT_PID"
flash=$FLASH
mini=$(wait_for_window_sized "$BREVANT_PID" "46 32" 5)
expect_eq "mini window" "0 0 46 32" "$(window_geometry "$mini")"
expect_eq "flash in the middle" "619 491 42 42" "$FLASH_GEOMETRY"
take_screenshot mini_and_flash
xwininfo -id "$BAR_WINDOW" | grep -q IsUnMapped || fail "the bar is still shown"
# The flash closes one second after it appeared.
wait_until 3 _fails viewable "$flash" || fail "the flash did not close"
take_screenshot mini_after_flash

# A link dropped on the bolt reaches the hidden bar's list.
drag_text_to 18 16 text "http://bolt.example/"
expect_eq "drop on the bolt" copy "$DRAG_RESULT"

# Double-click the bolt: the bar is back, the mini window hidden.
xdotool mousemove 18 16 click --repeat 2 --delay 80 1
expect_shown "the bar back from the bolt" "$BAR_WINDOW"
expect_hidden "the mini window after the bolt's double-click" "$mini"
LIST_X=60 LIST_Y=500
save_list
expect_stored "dropped on the bolt, saved" 1 "/bolt.example/"

# Tray icon: a left press shows the mini window in place of the bar; a right
# press hides both; a left press brings the mini window back.
read -r ix iy <<<"$(tray_icon_centre --pid "$BREVANT_PID")"
xdotool mousemove "$ix" "$iy" click 1
expect_hidden "left press: the bar" "$BAR_WINDOW"
expect_shown "left press: the mini window" "$mini"
xdotool mousemove "$ix" "$iy" click 3
expect_hidden "right press: the mini window" "$mini"
xwininfo -id "$BAR_WINDOW" | grep -q IsUnMapped || fail "right press: the bar is shown"
take_screenshot icon_only
xdotool mousemove "$ix" "$iy" click 1
expect_shown "left press after right: the mini window" "$mini"
xdotool mousemove 18 16 click --repeat 2 --delay 80 1
expect_shown "the bar back from the bolt again" "$BAR_WINDOW"

# Exit: the icon goes, the process ends with status 0, nothing is saved.
drag_text_to 60 500 text "http://unsaved.example/"
before=$(cat "$(STORE_FILE)")
exit_brevant
set +e
wait "$BREVANT_PID"
status=$?
set -e
expect_eq "exit status" 0 "$status"
expect_eq "store untouched by Exit" "$before" "$(cat "$(STORE_FILE)")"
no_tray_icon() { ! xwininfo -tree -id "$SESSION_TRAY_PANEL" | grep -q "(\"brevant\""; }
wait_until 5 no_tray_icon || fail "the tray icon is still there"
log "ok: the tray icon is gone"
