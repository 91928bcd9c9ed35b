#!/usr/bin/env bash
# Moving and docking by the "Move " label and the mini window's red box with
# no window manager at all.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start
start_bar
expect_eq "start" "0 113 127 318" "$(window_geometry "$BAR_WINDOW")"
press_drag 100 122 300 300 500 522
expect_geometry "moved with the pointer" "$BAR_WINDOW" "400 513 127 318"
press_drag 500 522 300 200 100 9
expect_geometry "docked" "$BAR_WINDOW" "0 0 1267 53"
take_screenshot docked_without_wm

# The mini window's red box drags the mini window.
xdotool mousemove 12 8 click 1
mini=$(wait_for_window_sized "$BREVANT_PID" "46 32" 5)
expect_flash_gone "$BREVANT_PID"
expect_eq "mini window" "0 0 46 32" "$(window_geometry "$mini")"
press_drag 40 16 200 200 640 416
expect_geometry "mini window moved" "$mini" "600 400 46 32"
