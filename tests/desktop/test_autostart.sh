#!/usr/bin/env bash
# Start at sign-in on Linux: --autostart=on writes Brevant's XDG autostart entry
# (valid, naming this program by its absolute path, or plainly `brevant` when the
# PATH's brevant is this very program), --autostart tells on or off (and why, when
# the desktop's start-up settings turned the entry off), --autostart=off removes
# Brevant's entry and no other. One line each, without a display and beside a
# running Brevant (no hand-over); 1 with a reason when the folder cannot be
# written, 2 for a bad value.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is not installed"
session_start
folder=$XDG_CONFIG_HOME/autostart
entry=$folder/org.brevant.Brevant.desktop
self=$(readlink -f "$BREVANT_BIN")

# cli STATUS STDOUT STDERR ARG...: a run without a display; each stream is
# exactly the line given ("" for none).
cli() {
  local want=$1 out=$2 err=$3 status=0
  shift 3
  env -u DISPLAY "$BREVANT_BIN" "$@" >"$SESSION_DIR/out" 2>"$SESSION_DIR/err" </dev/null || status=$?
  expect_eq "brevant $*: status" "$want" "$status"
  expect_eq "brevant $*: standard output" "$out" "$(cat "$SESSION_DIR/out")"
  expect_eq "brevant $*: standard error" "$err" "$(cat "$SESSION_DIR/err")"
}
exec_line() { sed -n 's/^Exec=//p' "$entry"; }
valid() { desktop-file-validate "$entry" || fail "the entry is not valid: $(cat "$entry")"; }

# Another program's entry is never touched.
mkdir -p "$folder"
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other\n' >"$folder/other.desktop"
other=$(cat "$folder/other.desktop")

# A Brevant runs beside every one of these: none of them hands anything to it.
write_store $'[Settings]\n0=|one.example\n'
start_brevant
wait_for_window "$BREVANT_PID" >/dev/null

on="Brevant starts when you sign in ($entry)."
off="Brevant does not start when you sign in."
never="Brevant was not set to start when you sign in; nothing changed."
cli 0 "off" "" --autostart
cli 0 "$never" "" --autostart=off
[[ ! -e $entry ]] || fail "--autostart=off wrote an entry"
cli 2 "" 'brevant: --autostart takes "on" or "off", not "maybe"; see brevant --help' \
  --autostart=maybe
cli 0 "$on" "" --autostart=on
valid
expect_eq "Exec of a program not on the PATH" "$self" "$(exec_line)"
cli 0 "on" "" --autostart
cli 0 "$on" "" --autostart=on
log "ok: on, off and the status; the entry is valid and names $self"

# Turned off by the desktop's start-up settings: off, with why; on turns it on again.
for turned_off in "Hidden=true" "X-GNOME-Autostart-enabled=false"; do
  printf '%s\n' "$turned_off" >>"$entry"
  cli 0 "off (turned off in the system's start-up settings)" "" --autostart
  cli 0 "$on" "" --autostart=on
  valid
  cli 0 "on" "" --autostart
done
log "ok: an entry turned off by the desktop is told as off, and turned on again"

# The PATH decides how the entry names the program: plainly when the PATH's first
# brevant is this program (a link to it), by its path when it is another one.
mkdir -p "$SESSION_DIR/bin/same" "$SESSION_DIR/bin/other"
ln -s "$self" "$SESSION_DIR/bin/same/brevant"
printf '#!/bin/sh\n' >"$SESSION_DIR/bin/other/brevant"
chmod +x "$SESSION_DIR/bin/other/brevant"
while IFS='|' read -r path want; do
  PATH="$path:$PATH" cli 0 "$on" "" --autostart=on
  valid
  expect_eq "Exec with $path first on the PATH" "$want" "$(exec_line)"
done <<TABLE
$SESSION_DIR/bin/same|brevant
$SESSION_DIR/bin/other:$SESSION_DIR/bin/same|$self
TABLE
log "ok: Exec is 'brevant' only when the PATH's brevant is this program"

cli 0 "$off" "" --autostart=off
[[ ! -e $entry ]] || fail "--autostart=off left the entry"
cli 0 "off" "" --autostart
cli 0 "$never" "" --autostart=off
expect_eq "another program's entry" "$other" "$(cat "$folder/other.desktop")"
log "ok: off removes Brevant's entry only"

# A folder that cannot be written: 1, with the reason; nothing changes.
cli_read_only() {
  if ((EUID == 0)); then
    # Root writes through permissions: a read-only mount of the folder instead.
    command -v unshare >/dev/null || fail "unshare is not installed"
    unshare -m bash -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" "$1" &&
      env -u DISPLAY "$2" "$3"' _ "$folder" "$BREVANT_BIN" "$1" \
      >"$SESSION_DIR/out" 2>"$SESSION_DIR/err" </dev/null
  else
    chmod a-w "$folder"
    env -u DISPLAY "$BREVANT_BIN" "$1" >"$SESSION_DIR/out" 2>"$SESSION_DIR/err" </dev/null
    local status=$?
    chmod u+w "$folder"
    return $status
  fi
}
reason=$( ((EUID == 0)) && echo "Read-only file system" || echo "Permission denied")
for step in on off; do
  [[ $step == on ]] || cli 0 "$on" "" --autostart=on
  status=0
  cli_read_only --autostart=$step || status=$?
  expect_eq "--autostart=$step in a read-only folder: status" 1 "$status"
  [[ ! -s $SESSION_DIR/out ]] || fail "--autostart=$step printed: $(cat "$SESSION_DIR/out")"
  expect_eq "--autostart=$step in a read-only folder: lines on standard error" 1 \
    "$(wc -l <"$SESSION_DIR/err")"
  grep -q "^brevant: could not .*($entry): $reason\$" "$SESSION_DIR/err" ||
    fail "--autostart=$step in a read-only folder said: $(cat "$SESSION_DIR/err")"
  log "ok: --autostart=$step in a read-only folder: $(cat "$SESSION_DIR/err")"
done
cli 0 "on" "" --autostart

# The running Brevant was left alone all along.
_session_alive "$BREVANT_PID" || fail "the running Brevant ended"
[[ ! -s $BREVANT_OUT ]] || fail "the running Brevant printed: $(cat "$BREVANT_OUT")"
log "PASS"
