#!/usr/bin/env bash
# A request that its caller gave up on is never carried out: with the running
# Brevant stopped (SIGSTOP), --add says after about 5 s that it did not answer;
# when Brevant goes on (SIGCONT), that text is not added. The retry that the
# message asks for then adds it once.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm
write_store $'[Settings]\n0=|one.example\n'
start_bar
holder=$BREVANT_PID
text=http://late.example/

# add_text: --add $text; sets STATUS, ADD_OUT and ADD_ERR.
add_text() {
  session_spawn add "$BREVANT_BIN" --add "$text"
  wait_until 15 _session_not_alive "$SPAWNED_PID" || fail "--add did not end"
  STATUS=0
  wait "$SPAWNED_PID" || STATUS=$?
  ADD_OUT=$SPAWNED_OUT ADD_ERR=$SPAWNED_ERR
}

# saved_rows: how many rows of the saved store hold $text, after a Save.
saved_rows() {
  save_list
  grep -c "late.example" "$(STORE_FILE)" || true
}

kill -STOP "$holder"
session_on_exit kill -CONT "$holder"
add_text
expect_eq "--add beside a stopped Brevant: its status" 1 "$STATUS"
expect_eq "--add beside a stopped Brevant: lines on standard error" 1 "$(wc -l <"$ADD_ERR")"
grep -q "did not answer within 5 seconds; end that process, or try again" "$ADD_ERR" ||
  fail "it said: $(cat "$ADD_OUT" "$ADD_ERR")"

# Brevant goes on: the request its caller gave up on is dropped.
kill -CONT "$holder"
holds_for 2 _session_alive "$holder" || fail "Brevant ended"
expect_eq "rows of the given-up text after Brevant went on" 0 "$(saved_rows)"
take_screenshot after_given_up
# The message also says what ending that process costs.
grep -q "loses the rows it has not saved" "$ADD_ERR" ||
  fail "it does not say that ending the process loses rows: $(cat "$ADD_ERR")"

# The retry the message asks for adds the text, once.
add_text
expect_eq "the retry's status" 0 "$STATUS"
grep -q "was added to the list" "$ADD_OUT" || fail "the retry said: $(cat "$ADD_OUT" "$ADD_ERR")"
expect_eq "rows of the text after the retry" 1 "$(saved_rows)"
