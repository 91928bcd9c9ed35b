#!/usr/bin/env bash
# Several monitors (RandR monitors of one X screen): the bar starts on the
# primary monitor, docks across the top of the monitor it is dropped on and
# reserves that band alone; on a monitor below another it docks there and
# reserves nothing. A change of the screen's size or of the monitors puts a
# docked strip back across its monitor, or the primary one while its monitor
# is gone.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"
command -v xrandr >/dev/null || fail "xrandr is not installed"

session_start --wm --screen 2560x2048
# One monitor, the screen's output, of a size set by a mode of its own.
screen_size() {
  local mode=m$1x$2
  xrandr --newmode "$mode" 0 "$1" 0 0 0 "$2" 0 0 0 2>/dev/null || true
  xrandr --addmode screen "$mode" 2>/dev/null || true
  xrandr --output screen --mode "$mode" --fb "$1x$2" || fail "cannot set the screen to $1x$2"
}
strut() { xprop -id "$BAR_WINDOW" _NET_WM_STRUT_PARTIAL; }
workarea_top() { xprop -root _NET_WORKAREA | sed 's/.*= //' | cut -d, -f2 | tr -d ' '; }
workarea_top_is() { [[ $(workarea_top) == "$1" ]]; }
expect_band() {
  expect_eq "$1: the strip's band" "_NET_WM_STRUT_PARTIAL(CARDINAL) = $2" "$(strut)"
  wait_until 5 workarea_top_is "$3" || fail "$1: the work area starts at $(workarea_top), expected $3"
}
# drag X1 Y1 X2 Y2: drags with the left button from one point to another.
drag() { drag_by "$1" "$2" $(($3 - $1)) $(($4 - $2)); }

# Two monitors side by side, the primary on the right: 1024x768 at +0+0 and
# 1536x1024 at +1024+0 (the screen's output).
screen_size 2560 1024
xrandr --setmonitor left 1024/271x768/203+0+0 none >/dev/null
xrandr --setmonitor right 1536/406x1024/271+1024+0 screen >/dev/null
xrandr --output screen --primary
log "monitors: $(xrandr --listmonitors | tail -n +2 | tr -s ' ' | tr '\n' ';')"
write_store $'[Settings]\n0=|example.com\n'
start_bar
expect_eq "start on the primary monitor" "1024 113 127 318" "$(window_geometry "$BAR_WINDOW")"

# Dropped at the top of the right monitor: across it alone, its band only.
drag 1124 122 1124 10
expect_geometry "docked on the right monitor" "$BAR_WINDOW" "1024 0 1523 53" 5
expect_band "on the right monitor" "0, 0, 53, 0, 0, 0, 0, 0, 1024, 2546, 0, 0" 53
take_screenshot two_monitors_docked_right

# Dragged across to the top of the left one: across the left one.
drag 2400 8 500 10
expect_geometry "docked on the left monitor" "$BAR_WINDOW" "0 0 1011 53" 5
expect_band "on the left monitor" "0, 0, 53, 0, 0, 0, 0, 0, 0, 1010, 0, 0" 53
take_screenshot two_monitors_docked_left

# Its monitor removed: across the primary one; back when it comes back.
xrandr --delmonitor left >/dev/null
expect_geometry "the left monitor removed" "$BAR_WINDOW" "1024 0 1523 53" 5
expect_band "the left monitor removed" "0, 0, 53, 0, 0, 0, 0, 0, 1024, 2546, 0, 0" 53
xrandr --setmonitor left 1024/271x768/203+0+0 none >/dev/null
expect_geometry "the left monitor back" "$BAR_WINDOW" "0 0 1011 53" 5

# Undocked on the right monitor: the standard window at that monitor's left.
drag 900 8 1900 10
expect_geometry "docked on the right monitor again" "$BAR_WINDOW" "1024 0 1523 53" 5
drag 2400 8 2400 408
expect_geometry "undocked on the right monitor" "$BAR_WINDOW" "1024 400 127 318" 5
expect_eq "no band undocked" "" "$(strut | grep '= ' || true)"

# The mini window: the top-left corner of the bar's monitor.
xdotool mousemove 1036 410 click 1
mini=$(wait_for_window_sized "$BREVANT_PID" "46 32" 5)
expect_eq "the mini window on the right monitor" "1024 0 46 32" "$(window_geometry "$mini")"
xdotool mousemove 1042 16 click --repeat 2 --delay 80 1
wait_until 5 is_viewable "$BAR_WINDOW" || fail "the bar did not come back"

# The primary below another monitor: the lower one's top borders the upper
# one. Dropped at its top the bar docks there and reserves nothing.
xrandr --delmonitor left >/dev/null
screen_size 1280 2048
xrandr --setmonitor lower 1280/339x1024/271+0+1024 screen >/dev/null
xrandr --setmonitor upper 1280/339x1024/271+0+0 none >/dev/null
log "monitors: $(xrandr --listmonitors | tail -n +2 | tr -s ' ' | tr '\n' ';')"
xdotool windowmove "$BAR_WINDOW" 400 1500
expect_geometry "moved to the lower monitor" "$BAR_WINDOW" "400 1500 127 318" 5
drag 500 1509 500 1030
expect_geometry "docked on the lower monitor" "$BAR_WINDOW" "0 1024 1267 53" 5
expect_eq "no band below another monitor" "" "$(strut | grep '= ' || true)"
expect_eq "the work area" 0 "$(workarea_top)"
take_screenshot docked_below_another_monitor

# The upper one's top is free: docked there it reserves its band.
drag 1200 1032 1200 10
expect_geometry "docked on the upper monitor" "$BAR_WINDOW" "0 0 1267 53" 5
expect_band "on the upper monitor" "0, 0, 53, 0, 0, 0, 0, 0, 0, 1266, 0, 0" 53

# One monitor again, the screen's own, whose size changes under the strip.
xrandr --delmonitor upper >/dev/null
xrandr --delmonitor lower >/dev/null
screen_size 1280 1024
expect_geometry "one monitor of 1280x1024" "$BAR_WINDOW" "0 0 1267 53" 5
screen_size 1024 768
expect_geometry "the screen at 1024x768" "$BAR_WINDOW" "0 0 1011 53" 5
expect_band "at 1024x768" "0, 0, 53, 0, 0, 0, 0, 0, 0, 1010, 0, 0" 53
screen_size 1920 1200
expect_geometry "the screen at 1920x1200" "$BAR_WINDOW" "0 0 1907 53" 5
expect_band "at 1920x1200" "0, 0, 53, 0, 0, 0, 0, 0, 0, 1906, 0, 0" 53
