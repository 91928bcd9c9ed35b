#!/usr/bin/env bash
# brevant.exe under wine: the docked strip is an application desktop toolbar. While
# it is docked and shown, another toolbar that asks for the top of the screen is put
# below it, and a change of the display's mode lays it across the screen again;
# undocked, hidden, after Exit and after the end of the session, the top is free again.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../desktop/lib/session.sh"
source "$here/../desktop/lib/brevant.sh"
source "$here/lib/wine.sh"

[[ -f ${APPBAR_PROBE_EXE:-} ]] || fail "APPBAR_PROBE_EXE is not set"
# The top that the shell gives a second toolbar asking for y=0.
probe_top() { wine "$APPBAR_PROBE_EXE" top 2>/dev/null </dev/null | tr -d '\r'; }
top_is() { [[ $(probe_top) == "top $1" ]]; }
expect_top() {
  wait_until 5 top_is "$2" || fail "$1: a second toolbar was given '$(probe_top)', expected 'top $2'"
  log "ok: $1: a second toolbar is given the top at y=$2"
}
# dock [GEOMETRY]: drags "Move " to the top; the strip is then at GEOMETRY.
dock() {
  local want=${1:-0 0 1267 53}
  docked() { [[ $(window_geometry "$BAR_WINDOW") == "$want" ]]; }
  drag_window "$BAR_WINDOW" 100 9 100 10 docked
  settle_window "$BAR_WINDOW"
}

wine_session_start
write_store $'[Settings]\n0=|example.com\n'
start_bar
expect_top "before docking" 0

dock
expect_top "docked" 53
# A window that a program maximizes, for the screenshot. On Windows the shell takes a
# toolbar's band out of the work area; wine 8 does not (its work area is the window
# manager's, and a maximized window goes under the strip), so it is logged only.
wine "$APPBAR_PROBE_EXE" maximized 4 >"$SESSION_DIR/maximized.out" 2>/dev/null </dev/null &
session_track $!
wait_for_line "$SESSION_DIR/maximized.out" '^maximized ' 20
log "under wine: $(tr -d '\r' <"$SESSION_DIR/maximized.out") (the tops of the window and of the work area)"
take_screenshot 01_docked_with_maximized_window

# The display's mode changes (WM_DISPLAYCHANGE): the strip is laid across the screen
# again, and keeps its band. Wine changes modes through RandR, and the X server
# offers only the modes it is given.
for mode in 1024x768 1280x1024; do
  xrandr --newmode "m$mode" 0 "${mode%x*}" 0 0 0 "${mode#*x}" 0 0 0 2>/dev/null || true
  xrandr --addmode screen "m$mode" 2>/dev/null || true
done
strip_is() { [[ $(window_geometry "$BAR_WINDOW") == "$1" ]]; }
wine "$APPBAR_PROBE_EXE" display 1024 768 </dev/null >/dev/null 2>&1 ||
  fail "the display did not change to 1024x768"
wait_until 5 strip_is "0 0 1011 53" || fail "at 1024x768 the strip is $(window_geometry "$BAR_WINDOW")"
log "ok: at 1024x768 the strip is 0 0 1011 53"
wine "$APPBAR_PROBE_EXE" display 1280 1024 </dev/null >/dev/null 2>&1 ||
  fail "the display did not change back to 1280x1024"
wait_until 5 strip_is "0 0 1267 53" || fail "at 1280x1024 the strip is $(window_geometry "$BAR_WINDOW")"
log "ok: back at 1280x1024 the strip is 0 0 1267 53"
settle_window "$BAR_WINDOW"
expect_top "docked after the display changed" 53

# Undocked: the band is given back.
undocked() { [[ $(window_geometry "$BAR_WINDOW") == "0 300 127 318" ]]; }
drag_window "$BAR_WINDOW" 1200 8 1200 308 undocked
settle_window "$BAR_WINDOW"
expect_top "undocked" 0

# Docked again, then hidden to the mini window: free; back from the mini window: held.
dock
expect_top "docked again" 53
LIST_X=300 LIST_Y=40
menu_pick "$MENU_HIDE"
wait_until 5 unmapped "$BAR_WINDOW" || fail "Hide did not hide the bar"
expect_top "hidden" 0
mini=$(wait_until 5 window_of_size "$BREVANT_PID" "46 32" && window_of_size "$BREVANT_PID" "46 32") ||
  fail "no mini window"
double_click 18 16
wait_until 5 viewable "$BAR_WINDOW" || fail "the bar did not come back"
settle_window "$BAR_WINDOW"
expect_top "back from the mini window" 53

# Exit gives the band back.
click_apart
exit_brevant
expect_top "after Exit" 0

# The end of the session gives it back too, before the program is ended.
start_bar
dock
expect_top "docked in a new run" 53
wine "$APPBAR_PROBE_EXE" endsession >/dev/null 2>&1 </dev/null || fail "no window of Brevant was told"
expect_top "after the end of the session" 0

# Another toolbar holds the top 30 pixels already: the strip docks below it, where
# the shell puts it, keeps its height and stays docked.
session_stop "$BREVANT_PID"
wine "$APPBAR_PROBE_EXE" hold 30 >"$SESSION_DIR/hold.out" 2>/dev/null </dev/null &
session_track $!
wait_for_line "$SESSION_DIR/hold.out" '^holding' 20
start_bar
dock "0 30 1267 53"
holds_for 1 _geometry_is "$BAR_WINDOW" "0 30 1267 53" || true
expect_eq "the strip below another toolbar, a second later" "0 30 1267 53" \
  "$(window_geometry "$BAR_WINDOW")"
expect_top "docked below another toolbar" 83
take_screenshot 02_docked_below_another_toolbar
