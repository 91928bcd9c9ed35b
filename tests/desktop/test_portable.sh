#!/usr/bin/env bash
# A portable copy: a Brevant started from a folder that holds a file named
# "portable" keeps its list in that folder, as Brevant.conf beside the program,
# and never touches the user's settings folder; --help says where the list is.
# One Brevant runs per store: the portable copy and the usual one run side by
# side, and a second start of the portable copy brings the first forward.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm

# The usual store, with a row of its own: the portable copy must not read or write it.
write_store $'[Settings]\n0=|usual.example\n'
usual_before="$SESSION_DIR/usual-before"
cp "$(STORE_FILE)" "$usual_before"

# The copy, in a folder whose name has a space, as an unpacked zip's may have.
copy="$SESSION_DIR/Brevant 1.0 copy"
mkdir -p "$copy"
cp "$BREVANT_BIN" "$copy/brevant"
: >"$copy/portable"
printf '[Settings]\n0=|carried.example\n' >"$copy/Brevant.conf"

# The portable copy starts with the list beside it, beside a usual Brevant.
BREVANT_BIN="$copy/brevant" start_bar
portable_pid=$BREVANT_PID
start_brevant
usual_pid=$BREVANT_PID
wait_for_window "$usual_pid" 10 >/dev/null || fail "the usual Brevant did not start beside the portable copy"
_session_alive "$portable_pid" || fail "the portable copy ended"
log "ok: the portable copy and the usual Brevant run side by side (two stores)"
# The settings folder as the usual Brevant keeps it (its list and its lock).
config_before=$(cd "$XDG_CONFIG_HOME" && find . | sort)

# A second start of the copy meets the first: its store's lock is the copy's own.
session_spawn again "$copy/brevant" --add "http://www.added.example/"
wait_until 10 _session_not_alive "$SPAWNED_PID" || fail "the second start of the copy did not end"
status=0
wait "$SPAWNED_PID" || status=$?
expect_eq "--add to the portable copy: status" 0 "$status"
grep -qF "$copy/Brevant.conf" "$SPAWNED_OUT" || fail "it said: $(cat "$SPAWNED_OUT")"

# Save in the portable copy (the usual one gone, so that the click reaches it): its
# file beside it holds both rows.
kill -TERM "$usual_pid"
wait_until 10 _session_not_alive "$usual_pid" || fail "the usual Brevant did not end"
take_screenshot portable_copy
menu_pick "$MENU_SAVE"
row() { awk -v k="$1" -F= '$1 == k { sub(/^[^=]*=/, ""); print; exit }' "$copy/Brevant.conf"; }
wait_until 5 grep -q 'added.example' "$copy/Brevant.conf" ||
  fail "Save wrote nothing beside the copy: $(cat "$copy/Brevant.conf")"
expect_eq "the copy's row 1" "|carried.example" "$(row 0)"
expect_eq "the copy's row 2" "|added.example/" "$(row 1)"

# Nothing of it in the user's settings folder.
cmp "$usual_before" "$(STORE_FILE)" || fail "the usual store changed"
expect_eq "the user's settings folder" "$config_before" "$(cd "$XDG_CONFIG_HOME" && find . | sort)"
log "ok: the portable copy saved beside itself, and nothing else"

# --help names the list's file: beside the program for the copy, else the usual one.
help_of() { env -u DISPLAY timeout 10 "$1" --help; }
help_of "$copy/brevant" >"$SESSION_DIR/help-portable"
grep -qF "  $copy/Brevant.conf" "$SESSION_DIR/help-portable" ||
  fail "the portable copy's --help does not name its list: $(cat "$SESSION_DIR/help-portable")"
grep -q 'beside the program' "$SESSION_DIR/help-portable" ||
  fail "the portable copy's --help does not say why: $(cat "$SESSION_DIR/help-portable")"
help_of "$BREVANT_BIN" >"$SESSION_DIR/help-usual"
grep -qF "  $(STORE_FILE)" "$SESSION_DIR/help-usual" ||
  fail "--help does not name the usual list: $(cat "$SESSION_DIR/help-usual")"
grep -q 'named "portable"' "$SESSION_DIR/help-usual" ||
  fail "--help does not tell the portable rule: $(cat "$SESSION_DIR/help-usual")"
log "ok: --help names the list of each"
