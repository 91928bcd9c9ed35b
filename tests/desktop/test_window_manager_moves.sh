#!/usr/bin/env bash
# Moves made through the window manager (xdotool windowmove, as a tiling rule
# or a panel would; openbox's Alt+drag, as a user would): the launchbar and the
# mini window know where they really are for the next drag of "Move " or of the
# red box, for the docking rules of a right press, and when shown again after
# hiding. The first flash closes on time while the red box is dragged. Left and
# right buttons together move nothing.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm --tray
write_store $'[Settings]\n0=|example.com\n'
start_bar
expect_geometry "start" "$BAR_WINDOW" "0 113 127 318"

# Right button held, then the left one pressed on "Move " (Button 3): no move.
press_drag --held 3 100 122 300 300 500 500
holds_for 1 _geometry_is "$BAR_WINDOW" "0 113 127 318" ||
  fail "left and right on Move: moved to $(window_geometry "$BAR_WINDOW")"
log "ok: left and right on Move: no move"

# Moved by the window manager, then dragged by "Move ": it moves with the
# pointer from where it is, without a jump.
wm_move "$BAR_WINDOW" 400 300
drag_by 500 309 50 20
expect_geometry "Move dragged after a window manager move" "$BAR_WINDOW" "450 320 127 318"

# Alt+dragged to the top edge, then a right press on "Move ": it docks there.
alt_drag 480 400 30 85
at_top_edge() { read -r _ top _ _ <<<"$(window_geometry "$BAR_WINDOW")" && ((top <= 13)); }
wait_until 3 at_top_edge || fail "Alt+drag left the bar at top $top, not at the top edge"
log "ok: Alt+dragged to top $top"
read -r x y _ _ <<<"$(window_geometry "$BAR_WINDOW")"
xdotool mousemove $((x + 100)) $((y + 8)) click 3
expect_geometry "docked by a right press after Alt+drag" "$BAR_WINDOW" "0 0 1267 53"
take_screenshot docked_after_alt_drag

# Undock by "Move "; moved by the window manager; hidden and shown again: it
# comes back where the window manager put it.
drag_by 1200 8 0 300
expect_geometry "undocked" "$BAR_WINDOW" "0 300 127 318"
wm_move "$BAR_WINDOW" 500 400
xdotool mousemove 512 407 click 1
flash=$(wait_for_window_sized "$BREVANT_PID" "42 42")
t0=$(_session_now_us)
mini=$(wait_for_window_sized "$BREVANT_PID" "46 32")

# The first flash closes one second after it appeared, also while the red
# box is being dragged (the move loop passes timer ticks on).
press_hold 40 16 45 20
closed_at=""
step=0
# One small move at each poll, until the flash has closed.
moved_and_flash_closed() {
  ((step < 30)) && step=$((step + 1))
  xdotool mousemove $((45 + step * 5)) $((20 + step * 3))
  ! is_viewable "$flash"
}
if wait_until 3 moved_and_flash_closed; then
  closed_at=$((($(_session_now_us) - t0) / 1000))
fi
is_viewable "$mini" || fail "the mini window went away during the drag"
take_screenshot dragging_mini_after_flash
release_at 440 316
[[ -n $closed_at ]] || fail "the flash stayed while the red box was dragged"
((closed_at <= 1500)) || fail "the flash closed ${closed_at} ms after it appeared"
log "ok: the flash closed ${closed_at} ms after it appeared, during the drag"
expect_geometry "mini window dropped" "$mini" "400 300 46 32"

# The bolt's double-click brings the bar back where the window manager put it.
double_click 418 316
expect_shown "the bar back from the bolt" "$BAR_WINDOW"
expect_geometry "bar shown again after a window manager move" "$BAR_WINDOW" "500 400 127 318"

# The mini window moved by the window manager, then by its red box.
xdotool mousemove 512 407 click 1
expect_geometry "mini window shown again" "$mini" "400 300 46 32"
wm_move "$mini" 600 500
drag_by 640 516 50 0
expect_geometry "red box dragged after a window manager move" "$mini" "650 500 46 32"

# Alt+dragged, hidden (the bolt brings the bar back) and shown again.
alt_drag 668 516 568 616
expect_geometry "mini window Alt+dragged" "$mini" "550 600 46 32"
double_click 568 616
expect_shown "the bar back from the bolt again" "$BAR_WINDOW"
xdotool mousemove 512 407 click 1
expect_geometry "mini window shown again where Alt+drag left it" "$mini" "550 600 46 32"
take_screenshot mini_where_moved
