#!/usr/bin/env bash
# With the bar and the mini window hidden by a right press on the icon, the
# notification area goes away: the mini window comes up, so that Brevant can
# still be reached; when a notification area comes back, so does the icon.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm --tray
write_store $'[Settings]\n0=|one.example\n'
start_bar
read -r ix iy <<<"$(tray_icon_centre --pid "$BREVANT_PID")"
[[ -n $ix ]] || fail "no tray icon"
xdotool mousemove "$ix" "$iy" click 3
no_window_shown() { [[ -z $(shown_windows "$BREVANT_PID") ]]; }
wait_until 5 no_window_shown || fail "a window is still shown after the right press"

# The tray host goes away.
kill "$SESSION_TRAY_PID"
wait_until 5 _session_not_alive "$SESSION_TRAY_PID" || fail "trayer did not end"
mini=""
find_mini() {
  local w
  for w in $(shown_windows "$BREVANT_PID"); do
    [[ $(window_geometry "$w") == *" 46 32" ]] && mini=$w && return 0
  done
  return 1
}
wait_until 8 find_mini || fail "the mini window did not come up without the tray"
take_screenshot mini_without_tray

# A tray host again: the icon comes back.
session_spawn trayer2 trayer --edge bottom --align right --widthtype request --height 32 \
  --transparent false
wait_until 10 _session_find_panel "$SPAWNED_PID" || fail "the new tray showed no panel"
tray_icon_centre --pid "$BREVANT_PID" --timeout 10 >/dev/null
log "ok: the icon is back"
