#!/usr/bin/env bash
# Callers of the single-instance socket that connect and never send a byte
# stall nothing: with fifty of them hanging on (connecting again as each is
# dropped), a click on "Hide" takes effect about as fast as with none, and a
# real second start is still answered at once.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm --tray
write_store $'[Settings]\n0=|one.example\n'
start_bar
tray_icon_centre --pid "$BREVANT_PID" >/dev/null
# The running Brevant listens on the abstract socket that is its claim of the store:
# the one of its sockets that has a name.
socket=
for fd in /proc/"$BREVANT_PID"/fd/*; do
  inode=$(readlink "$fd" | sed -n 's/^socket:\[\([0-9]*\)\]$/\1/p')
  [[ -n $inode ]] || continue
  name=$(awk -v inode="$inode" '$7 == inode && $8 ~ /^@brevant-/ { print $8 }' /proc/net/unix)
  [[ -n $name ]] && socket=$name
done
[[ -n $socket ]] || fail "Brevant (process $BREVANT_PID) listens on no socket named @brevant-"


# hide_takes: ms from a click on "Hide" to the bar gone; then a second start
# brings it back, and HIDE_BACK says how long that start took.
hide_takes() {
  local t0 t1 status
  t0=$(_session_now_us)
  xdotool mousemove 12 120 click 1
  wait_until 30 bash -c "! xwininfo -id $BAR_WINDOW | grep -q IsViewable" || fail "the bar did not hide"
  HIDE_MS=$((($(_session_now_us) - t0) / 1000))
  t1=$(_session_now_us)
  session_spawn second "$BREVANT_BIN"
  wait_until 30 _session_not_alive "$SPAWNED_PID" || fail "the second start did not end"
  status=0
  wait "$SPAWNED_PID" || status=$?
  BACK_MS=$((($(_session_now_us) - t1) / 1000))
  expect_eq "the second start's status" 0 "$status"
  wait_until 5 viewable "$BAR_WINDOW" || fail "the bar did not come forward"
  settle_window "$BAR_WINDOW"
}

hide_takes
quiet_hide=$HIDE_MS quiet_back=$BACK_MS
log "without callers: hidden after $quiet_hide ms, brought back by a start of $quiet_back ms"

open_files() { find "/proc/$BREVANT_PID/fd" -mindepth 1 2>/dev/null | wc -l; }
files_before=$(open_files)
session_spawn silent "$(tool silent_clients)" "$socket" 50
wait_for_line "$SPAWNED_OUT" "connected 50" 20
# Brevant has taken the callers in: a connection each among its open files.
taken_in() { (($(open_files) >= files_before + 50)); }
wait_until 10 taken_in || log "Brevant holds $(($(open_files) - files_before)) more files, not the 50 callers"
hide_takes
take_screenshot with_silent_callers
log "with 50 silent callers: hidden after $HIDE_MS ms, brought back by a start of $BACK_MS ms"
((HIDE_MS < quiet_hide + 500)) || fail "hiding took $HIDE_MS ms beside silent callers ($quiet_hide ms without)"
((BACK_MS < quiet_back + 1000)) ||
  fail "a second start took $BACK_MS ms beside silent callers ($quiet_back ms without)"
