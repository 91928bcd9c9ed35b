#!/usr/bin/env bash
# The docked strip keeps its band free as a panel does: while docked and shown it
# reserves the top of the screen down to its bottom edge (the window manager's work
# area shrinks, on every desktop, and a maximized window starts below it); undocked
# or hidden it reserves nothing. Brevant's windows are on every virtual desktop.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm --tray
write_store $'[Settings]\n0=|example.com\n'
start_bar

# The y of each desktop's work area, one line each (x y width height per desktop).
workarea_tops() {
  xprop -root _NET_WORKAREA | sed 's/.*= //' | tr -d ' ' | tr ',' '\n' | awk 'NR % 4 == 2'
}
# Waits until every desktop's work area starts at $1.
workarea_top_is() { [[ $(workarea_tops | sort -u) == "$1" ]]; }
expect_workarea_top() {
  wait_until 5 workarea_top_is "$2" || fail "$1: work area tops $(workarea_tops | tr '\n' ' '), expected $2"
  log "ok: $1: every desktop's work area starts at y=$2"
}
desktop_is() { [[ $(xdotool get_desktop 2>/dev/null) == "$1" ]]; }
strut() { xprop -id "$BAR_WINDOW" _NET_WM_STRUT_PARTIAL _NET_WM_STRUT; }

desktops=$(workarea_tops | wc -l)
((desktops >= 2)) || fail "the window manager has $desktops desktop(s); the test needs several"
expect_workarea_top "before docking" 0

# Dock by dragging "Move " to the top edge.
press_drag 100 122 100 80 100 10
expect_geometry "docked" "$BAR_WINDOW" "0 0 1267 53" 5
expect_workarea_top "docked" 53
expect_eq "the strip's own band" \
  "_NET_WM_STRUT_PARTIAL(CARDINAL) = 0, 0, 53, 0, 0, 0, 0, 0, 0, 1266, 0, 0"$'\n'"_NET_WM_STRUT(CARDINAL) = 0, 0, 53, 0" \
  "$(strut)"

# A window maximized through the window manager starts below the strip.
session_spawn xmessage xmessage -name brevant-other -geometry 300x100+200+400 "another window"
other=$(timeout 10 xdotool search --sync --onlyvisible --classname brevant-other | head -n 1)
[[ -n $other ]] || fail "the other window did not appear"
"$(tool wm_maximize)" "$other"
maximized_below() {
  local y
  y=$(xwininfo -id "$other" | awk '/Absolute upper-left Y/ { print $4 }')
  ((y >= 53)) && [[ $(xprop -id "$other" _NET_WM_STATE) == *MAXIMIZED_VERT* ]]
}
wait_until 5 maximized_below || fail "the maximized window does not start below the strip: $(xwininfo -id "$other" | grep -E 'Absolute|Height')"
log "ok: the maximized window starts at y=$(xwininfo -id "$other" | awk '/Absolute upper-left Y/ { print $4 }')"
xdotool windowraise "$other"
take_screenshot docked_with_maximized_window
is_viewable "$BAR_WINDOW" || fail "the strip is not shown over the maximized window's desktop"

# Dropped again 10 pixels down, it stays docked there: the band reaches its bottom edge.
press_drag 1200 8 1200 14 1200 18
expect_geometry "docked 10 px down" "$BAR_WINDOW" "0 10 1267 53" 5
expect_workarea_top "docked 10 px down" 63

# Undocked: nothing reserved.
press_drag 1200 18 1200 100 1200 308
expect_geometry "undocked" "$BAR_WINDOW" "0 300 127 318" 5
expect_workarea_top "undocked" 0
expect_eq "no strut undocked" "" "$(strut | grep '= ' || true)"

# Docked, then hidden: nothing reserved; back from the mini window: reserved again.
press_drag 100 307 100 80 100 10
expect_geometry "docked again" "$BAR_WINDOW" "0 0 1267 53" 5
expect_workarea_top "docked again" 53
LIST_X=300 LIST_Y=40
menu_pick "$MENU_HIDE"
mini=$(wait_for_window_sized "$BREVANT_PID" "46 32" 5)
expect_workarea_top "hidden" 0

# On every desktop: the mini window is still there on another desktop.
expect_eq "the mini window's desktop" "_NET_WM_DESKTOP(CARDINAL) = 4294967295" "$(xprop -id "$mini" _NET_WM_DESKTOP)"
xdotool set_desktop 2
wait_until 5 desktop_is 2 || fail "openbox did not switch to desktop 2"
holds_for 0.5 is_viewable "$mini" || fail "the mini window is gone on desktop 2"
log "ok: the mini window is shown on desktop 2"
xdotool mousemove 18 16 click --repeat 2 --delay 80 1
wait_until 5 is_viewable "$BAR_WINDOW" || fail "the bar did not come back"
expect_workarea_top "back from the mini window" 53
expect_eq "the bar's desktop" "_NET_WM_DESKTOP(CARDINAL) = 4294967295" "$(xprop -id "$BAR_WINDOW" _NET_WM_DESKTOP)"
xdotool set_desktop 1
wait_until 5 desktop_is 1 || fail "openbox did not switch to desktop 1"
holds_for 0.5 is_viewable "$BAR_WINDOW" || fail "the bar is gone on desktop 1"
log "ok: the docked bar is shown on desktop 1"
take_screenshot docked_on_desktop_1

# Exit: the band goes with the program.
exit_brevant
expect_workarea_top "after Exit" 0
