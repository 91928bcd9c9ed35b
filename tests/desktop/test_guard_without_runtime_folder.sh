#!/usr/bin/env bash
# The claim of a store owes nothing to the runtime folder or /tmp: with
# XDG_RUNTIME_DIR unset and /tmp/brevant-UID squatted (another user's folder open
# to all, a symbolic link, a plain file, our own folder open to others), or an
# XDG_RUNTIME_DIR too long for a socket's name, a second start still finds the
# first and brings it forward: never a second bar on the same store. A store
# folder that other users may write to is refused, saying what to do (chmod 700):
# a plain start in a box, and a command-line call (--add, an address, --export)
# in one line and status 1, never waiting on a box. A folder writable by its
# owner's own private group (what mkdir makes under the umask 002) is the owner's.
#
# Each start sees a /tmp of its own (a mount namespace with a fresh tmpfs), so
# that the squatted folder is made there and nothing outside is touched. What
# the start needs from the real /tmp (Brevant, when its build or its clone lies
# there, and the sources, with the sanitizers' suppressions) is bound back into
# the fresh one.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
# The session's own files must stay visible beside the private /tmp.
export TMPDIR=/var/tmp
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"
unshare -m true 2>/dev/null || fail "this test needs root, to give each start a /tmp of its own"

session_start --wm
uid=$(id -u)
squat=/tmp/brevant-$uid
real_bin=$BREVANT_BIN

# The folders right under /tmp that hold Brevant or the sources, if any.
outer_tmp=$SESSION_DIR/outer-tmp
mkdir -p "$outer_tmp"
kept=""
for path in "$(realpath "$real_bin")" "$(realpath "$here/../..")"; do
  case $path in /tmp/?*) top=${path#/tmp/} && kept+=" /tmp/${top%%/*}" ;; esac
done

# in_own_tmp SETUP: BREVANT_BIN becomes Brevant started in a fresh /tmp made by SETUP.
in_own_tmp() {
  cat >"$SESSION_DIR/bin/brevant-in-own-tmp" <<EOF2
#!/usr/bin/env bash
exec unshare -m --propagation private bash -c '
  mount --bind /tmp "$outer_tmp" && mount -t tmpfs -o mode=1777 none /tmp || exit 1
  for kept in $kept; do
    mkdir -p "\$kept" && mount --bind "$outer_tmp\${kept#/tmp}" "\$kept" || exit 1
  done
  $1 && exec "\$@"' _ "$real_bin" "\$@"
EOF2
  chmod +x "$SESSION_DIR/bin/brevant-in-own-tmp"
  BREVANT_BIN=$SESSION_DIR/bin/brevant-in-own-tmp
}

# A first start, then a second: it must end at once, having brought the first forward.
second_finds_first() {
  local what=$1 first second status
  write_store $'[Settings]\n0=|one.example\n'
  start_bar
  first=$BREVANT_PID
  session_spawn second "$BREVANT_BIN"
  second=$SPAWNED_PID
  if ! wait_until 10 _session_not_alive "$second"; then
    take_screenshot "two_bars_$2"
    fail "$what: a second start ran beside the first ($(shown_windows "$second" | wc -l) windows of its own)"
  fi
  status=0
  wait "$second" || status=$?
  expect_eq "$what: the second start's status" 0 "$status"
  grep -q "brought forward" "$SPAWNED_OUT" ||
    fail "$what: the second start said: $(cat "$SPAWNED_OUT" "$SPAWNED_ERR")"
  _session_alive "$first" || fail "$what: the first Brevant ended"
  session_stop "$first"
  log "ok: $what: the second start brought the first forward"
}

unset XDG_RUNTIME_DIR
in_own_tmp "mkdir -m 777 $squat && chown nobody $squat && chmod 777 $squat"
second_finds_first "another user's folder at mode 777" squatted
in_own_tmp "mkdir -m 700 /tmp/elsewhere && ln -s /tmp/elsewhere $squat"
second_finds_first "a symbolic link" link
in_own_tmp "echo squatted >$squat"
second_finds_first "a plain file" file
in_own_tmp "mkdir -m 755 $squat && chmod 755 $squat"
second_finds_first "our own folder at mode 0755" open

# A runtime folder whose path leaves no room for a socket's name.
long=$SESSION_DIR/runtime/$(printf 'r%.0s' {1..60})/$(printf 'u%.0s' {1..60})
mkdir -p "$long"
chmod 700 "$long"
export XDG_RUNTIME_DIR=$long
# /tmp/brevant-UID is then where the lock goes: one folder for both starts.
mkdir -m 700 "$SESSION_DIR/shared"
in_own_tmp "mkdir -m 700 $squat && mount --bind $SESSION_DIR/shared $squat"
second_finds_first "an XDG_RUNTIME_DIR of ${#long} characters" long
unset XDG_RUNTIME_DIR

# The store's folder open to all: Brevant refuses, and says what to do.
in_own_tmp "mkdir -m 777 $squat && chown nobody $squat && chmod 777 $squat"
write_store $'[Settings]\n0=|one.example\n'
folder=$XDG_CONFIG_HOME/Brevant
chmod 777 "$folder"
session_spawn refused "$BREVANT_BIN"
refused=$SPAWNED_PID
box_says "Brevant cannot make sure that it is the only copy using $(STORE_FILE)"
wait_until 5 _session_not_alive "$refused" || fail "the refused start goes on"
status=0
wait "$refused" || status=$?
expect_eq "the refused start's status" 1 "$status"
expect_eq "the refused start's lines on standard error" 1 "$(wc -l <"$SPAWNED_ERR")"
grep -q "It did not start, so that no list is lost" "$SPAWNED_ERR" ||
  fail "it said: $(cat "$SPAWNED_ERR")"
grep -qF "chmod 700 $folder" "$SPAWNED_ERR" || fail "it does not say what to do: $(cat "$SPAWNED_ERR")"
expect_eq "windows of the refused start" 0 "$(shown_windows "$refused" | wc -l)"
log "ok: a store folder open to all is refused"

# A command-line call on a refused folder ends with one line and status 1, no box:
# open to all, or writable by a group that is not the owner's own.
BREVANT_BIN=$real_bin
for mode in 777 775; do
  chmod "$mode" "$folder"
  if [[ $mode == 775 ]]; then chgrp nogroup "$folder" 2>/dev/null || chgrp 65534 "$folder"; fi
  for call in "--add http://refused.example/" "http://refused.example/" "--export $SESSION_DIR/refused.html"; do
    # shellcheck disable=SC2086 # the call's words
    session_spawn call "$BREVANT_BIN" $call
    pid=$SPAWNED_PID
    if ! wait_until 8 _session_not_alive "$pid"; then
      take_screenshot "waiting_$mode"
      fail "brevant $call on a folder at $mode is still running ($(brevant_boxes) boxes shown)"
    fi
    status=0
    wait "$pid" || status=$?
    expect_eq "brevant $call at $mode: its status" 1 "$status"
    expect_eq "brevant $call at $mode: lines on standard error" 1 "$(wc -l <"$SPAWNED_ERR")"
    grep -qF "chmod 700 $folder" "$SPAWNED_ERR" || fail "brevant $call said: $(cat "$SPAWNED_ERR")"
  done
done
[[ ! -e $SESSION_DIR/refused.html ]] || fail "--export wrote its file beside a refused claim"
log "ok: command-line calls on a refused folder end at once, saying what to do"

# Writable by the owner's own private group (named as the user, the user's primary
# group, no other member): the folder is the owner's, and Brevant starts.
user=$(id -un)
primary=$(id -gn)
if [[ $primary == "$user" && -z $(getent group "$primary" | cut -d: -f4) ]]; then
  chgrp "$primary" "$folder"
  chmod 775 "$folder"
  start_bar
  session_stop "$BREVANT_PID"
  log "ok: a folder writable by the owner's private group is accepted"
else
  log "skipped: $user's primary group $primary is not a private group"
fi
