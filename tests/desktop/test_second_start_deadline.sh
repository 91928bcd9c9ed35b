#!/usr/bin/env bash
# Every second start ends within about 5 s, whatever the holder does: here it is
# stopped (SIGSTOP), a dozen starts come at once (more than its listen queue
# takes), and then one more alone. Each says that Brevant did not answer and
# ends with status 1.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm
write_store $'[Settings]\n0=|one.example\n'
start_bar
holder=$BREVANT_PID
kill -STOP "$holder"
session_on_exit kill -CONT "$holder"

# starts_end_in_time N: N starts at once; each must end within 6.5 s with status 1.
starts_end_in_time() {
  local n=$1 i pid t0 status elapsed
  local -a pids=() outs=() errs=() ended=()
  t0=$(_session_now_us)
  for ((i = 0; i < n; i++)); do
    session_spawn "late$n" "$BREVANT_BIN"
    pids+=("$SPAWNED_PID") outs+=("$SPAWNED_OUT") errs+=("$SPAWNED_ERR")
  done
  local left=$n
  # Notes when each start ends; true once all have.
  all_ended() {
    elapsed=$((($(_session_now_us) - t0) / 1000))
    for ((i = 0; i < n; i++)); do
      [[ -z ${ended[i]:-} ]] || continue
      if _session_not_alive "${pids[i]}"; then
        ended[i]=$elapsed
        left=$((left - 1))
      fi
    done
    ((left == 0))
  }
  wait_until 20 all_ended || true
  for ((i = 0; i < n; i++)); do
    [[ -n ${ended[i]:-} ]] || fail "start $((i + 1)) of $n was still waiting after 20 s"
    status=0
    wait "${pids[i]}" || status=$?
    expect_eq "start $((i + 1)) of $n: its status" 1 "$status"
    grep -q "did not answer within 5 seconds" "${errs[i]}" ||
      fail "start $((i + 1)) of $n said: $(cat "${outs[i]}" "${errs[i]}")"
    ((ended[i] >= 4500 && ended[i] <= 6500)) ||
      fail "start $((i + 1)) of $n ended after ${ended[i]} ms"
  done
  log "ok: $n starts at once ended after ${ended[*]} ms"
}

starts_end_in_time 12
starts_end_in_time 1

# Let go again, the holder answers as before.
kill -CONT "$holder"
session_spawn after "$BREVANT_BIN"
wait_until 10 _session_not_alive "$SPAWNED_PID" || fail "a start after the holder woke hangs"
status=0
wait "$SPAWNED_PID" || status=$?
expect_eq "a start once the holder runs again" 0 "$status"
