#!/usr/bin/env bash
# The command line from a terminal without a display (no DISPLAY, no WAYLAND_DISPLAY:
# ssh, cron, a console). With none running, --add, addresses and --import put their
# rows into the saved list itself and say so, --export and --version answer, and no
# Brevant is started; a plain start says that it needs the display. Brevant started
# on the desktop then shows those rows, and the same terminal reaches it: --add goes
# into its list (not saved), --export writes its rows.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm

# no_display ARG...: Brevant run as from a terminal without a display; sets STATUS,
# OUT and ERR (the files of its standard output and error).
no_display() {
  session_spawn no-display env -u DISPLAY -u WAYLAND_DISPLAY "$BREVANT_BIN" "$@"
  wait_until 15 _session_not_alive "$SPAWNED_PID" || fail "brevant $* did not end"
  STATUS=0
  wait "$SPAWNED_PID" || STATUS=$?
  OUT=$SPAWNED_OUT ERR=$SPAWNED_ERR
}

# expect_call STATUS STDOUT STDERR: what the last no_display call ended with and said.
expect_call() {
  expect_eq "status of the call" "$1" "$STATUS"
  expect_eq "its standard output" "$2" "$(cat "$OUT")"
  expect_eq "its standard error" "$3" "$(cat "$ERR")"
}

# running_brevants: the processes of this binary that run on this session's store
# (other tests may run the same binary beside this one).
running_brevants() {
  local exe pid
  exe=$(readlink -f "$BREVANT_BIN")
  for pid in $(pgrep -u "$(id -u)" -x brevant || true); do
    [[ $(readlink -f "/proc/$pid/exe" 2>/dev/null) == "$exe" ]] || continue
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null |
      grep -qxF "XDG_CONFIG_HOME=$XDG_CONFIG_HOME" && echo "$pid"
  done
  return 0
}

write_store $'[Settings]\n0=|one.example\nFont=12\n'
addresses=$SESSION_DIR/addresses.txt
printf 'http://three.example/\nhttp://www.one.example\nhttp://three.example/\n' >"$addresses"

no_display --add http://www.two.example/
expect_call 0 "The text was added to the saved list (no Brevant is running)." ""
no_display http://four.example/ http://five.example/
expect_call 0 "The 2 texts were added to the saved list (no Brevant is running)." ""
no_display --import "$addresses"
expect_call 0 "Added 1 address to the saved list (no Brevant is running); 1 was already in the list; 1 was a repeat within the file." ""
expect_eq "the saved rows" "|one.example |two.example/ /four.example/ /five.example/ /three.example/" \
  "$(for i in 0 1 2 3 4; do stored "$i"; done | tr '\n' ' ' | sed 's/ $//')"
expect_eq "the font kept" 12 "$(stored Font)"
no_display --export -
expect_eq "status of --export -" 0 "$STATUS"
expect_eq "addresses exported" 5 "$(grep -c '<DT><A HREF=' "$OUT")"
no_display --version
expect_eq "status of --version" 0 "$STATUS"
grep -qx "Brevant [0-9.]*" "$OUT" || fail "--version said: $(cat "$OUT" "$ERR")"
no_display
expect_eq "status of a plain start without a display" 2 "$STATUS"
grep -q "no graphical session" "$ERR" || fail "a plain start said: $(cat "$OUT" "$ERR")"
expect_eq "Brevants running after the calls" "" "$(running_brevants)"
log "ok: the saved list written without a display, none started"

# Brevant on the desktop shows the rows; the terminal without a display reaches it.
start_bar
no_display --export -
expect_eq "addresses of the running Brevant" 5 "$(grep -c '<DT><A HREF=' "$OUT")"
grep -q 'HREF="http://five.example/"' "$OUT" || fail "the running Brevant's rows: $(cat "$OUT")"
before=$(cat "$(STORE_FILE)")
no_display --add http://six.example/
expect_call 0 "The text was added to the list." ""
expect_eq "the store after --add to the running Brevant" "$before" "$(cat "$(STORE_FILE)")"
no_display --export -
grep -q 'HREF="http://six.example/"' "$OUT" || fail "--add did not reach the running Brevant"
_session_alive "$BREVANT_PID" || fail "the running Brevant ended"
log "ok: the running Brevant reached without a display"
