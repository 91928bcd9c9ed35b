#!/usr/bin/env bash
# One Brevant per settings store: a second start brings the first forward and
# ends; a first one killed outright leaves nothing that stops the next start;
# a first one that hangs does not hang the next start.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm --tray
write_store $'[Settings]\n0=|one.example\n'
start_bar
first=$BREVANT_PID
tray_icon_centre --pid "$first" >/dev/null


# Hide the bar: the mini window stands in for it.
xdotool mousemove 12 120 click 1
wait_until 5 bash -c "! xwininfo -id $BAR_WINDOW | grep -q IsViewable" || fail "the bar did not hide"

# A second start on the same store: it brings the bar forward and ends at once.
session_spawn second "$BREVANT_BIN"
second=$SPAWNED_PID
wait_until 10 _session_not_alive "$second" || fail "the second start did not end"
status=0
wait "$second" || status=$?
expect_eq "second start's exit status" 0 "$status"
expect_eq "second start's output" 1 "$(wc -l <"$SPAWNED_OUT")"
grep -q "already running" "$SPAWNED_OUT" || fail "the second start said: $(cat "$SPAWNED_OUT")"
wait_until 5 viewable "$BAR_WINDOW" || fail "the bar did not come forward"
take_screenshot brought_forward
holds_for 1 tray_icons_are 1 || true
expect_eq "programs with a tray icon" 1 "$(tray_icons)"
_session_alive "$first" || fail "the first Brevant ended"

# The first one killed outright: a new start runs as the holder.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
start_bar
third=$BREVANT_PID
tray_icon_centre --pid "$third" >/dev/null
log "ok: a start after a kill -9 runs"

# The holder hangs: a later start gives up within a bounded time.
kill -STOP "$third"
session_on_exit kill -CONT "$third"
t0=$(_session_now_us)
session_spawn hung "$BREVANT_BIN"
hung=$SPAWNED_PID
wait_until 15 _session_not_alive "$hung" || fail "a start beside a hung Brevant hangs too"
status=0
wait "$hung" || status=$?
elapsed=$((($(_session_now_us) - t0) / 1000))
expect_eq "exit status beside a hung Brevant" 1 "$status"
grep -q "did not answer" "$SPAWNED_ERR" || fail "it said: $(cat "$SPAWNED_ERR")"
((elapsed >= 4000 && elapsed < 12000)) || fail "gave up after $elapsed ms"
log "ok: gave up after $elapsed ms"
kill -CONT "$third"
