#!/usr/bin/env bash
# A portable copy: a Brevant started from a folder that holds a file named
# "portable" keeps its list in that folder, as Brevant.conf beside the program,
# and never touches the user's settings folder; --help says where the list is.
# One Brevant runs per store: the portable copy and the usual one run side by
# side, and a second start of the portable copy brings the first forward.
# The cases are in tests/scenarios/portable.cases, which the wine test reads too.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"
source "$here/../scenarios/cases.sh"
source "$here/../scenarios/steps.sh"
CASES_SYSTEM=linux CLI_WAIT=30

session_start --wm

# The usual store, with a row of its own: the portable copy must not read or write it.
write_store $'[Settings]\n0=|usual.example\n'
usual_before="$SESSION_DIR/usual-before"
cp "$(STORE_FILE)" "$usual_before"

# The copy, in a folder whose name has a space, as an unpacked zip's may have. What
# it carries, and what must come of it, are in tests/scenarios/portable.cases.
copy="$SESSION_DIR/Brevant 1.0 copy"
mkdir -p "$copy"
cp "$BREVANT_BIN" "$copy/brevant"
: >"$copy/portable"
case_value copy_list "$copy/Brevant.conf"
case_value usual_list "$(STORE_FILE)"
cases portable carried
carried=$'[Settings]\n'
for ((i = 0; i < ${#CASES[@]}; i++)); do carried+="$i=${CASES[i]}"$'\n'; done
printf '%s' "$carried" >"$copy/Brevant.conf"

# The portable copy starts with the list beside it, beside a usual Brevant.
BREVANT_BIN="$copy/brevant" start_bar
portable_pid=$BREVANT_PID
start_brevant
usual_pid=$BREVANT_PID
wait_for_window "$usual_pid" 10 >/dev/null || fail "the usual Brevant did not start beside the portable copy"
_session_alive "$portable_pid" || fail "the portable copy ended"
log "ok: the portable copy and the usual Brevant run side by side (two stores)"
# The settings folder as the usual Brevant keeps it (its list).
config_before=$(cd "$XDG_CONFIG_HOME" && find . | sort)

# A second start of the copy meets the first: its store's claim is the copy's own.
copy_bin="$copy/brevant"
each_case portable "second start" 3 second_start

# Save in the portable copy (the usual one gone, so that the click reaches it): its
# file beside it holds the rows.
kill -TERM "$usual_pid"
wait_until 10 _session_not_alive "$usual_pid" || fail "the usual Brevant did not end"
take_screenshot portable_copy
BREVANT_PID=$portable_pid
save_list
expect_copy_saved

# Nothing of it in the user's settings folder.
cmp "$usual_before" "$(STORE_FILE)" || fail "the usual store changed"
expect_eq "the user's settings folder" "$config_before" "$(cd "$XDG_CONFIG_HOME" && find . | sort)"
log "ok: the portable copy saved beside itself, and nothing else"

# --help names the list's file: beside the program for the copy, else the usual one.
env -u DISPLAY timeout 10 "$copy/brevant" --help >"$SESSION_DIR/help-copy"
env -u DISPLAY timeout 10 "$BREVANT_BIN" --help >"$SESSION_DIR/help-usual"
help_case() {
  grep -qF -- "$2" "$SESSION_DIR/help-$1" ||
    fail "the $1 Brevant's --help does not say '$2': $(cat "$SESSION_DIR/help-$1")"
  log "ok: the $1 Brevant's --help says '$2'"
}
each_case portable help 2 help_case
cases_done portable
