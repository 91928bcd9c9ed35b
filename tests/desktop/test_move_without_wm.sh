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
xdotool mousemove 100 122 mousedown 1 sleep 0.2 mousemove 300 300 sleep 0.2 mousemove 500 522 sleep 0.3 mouseup 1
sleep 0.3
expect_eq "moved with the pointer" "400 513 127 318" "$(window_geometry "$BAR_WINDOW")"
xdotool mousemove 500 522 mousedown 1 sleep 0.2 mousemove 300 200 sleep 0.2 mousemove 100 9 sleep 0.3 mouseup 1
sleep 0.3
expect_eq "docked" "0 0 1267 53" "$(window_geometry "$BAR_WINDOW")"
take_screenshot docked_without_wm

# The mini window's red box drags the mini window.
xdotool mousemove 12 8 click 1
sleep 1.5
mini=$(wait_for_window "$BREVANT_PID" 5)
expect_eq "mini window" "0 0 46 32" "$(window_geometry "$mini")"
xdotool mousemove 40 16 mousedown 1 sleep 0.2 mousemove 200 200 sleep 0.2 mousemove 640 416 sleep 0.3 mouseup 1
sleep 0.3
expect_eq "mini window moved" "600 400 46 32" "$(window_geometry "$mini")"
