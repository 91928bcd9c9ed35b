#!/usr/bin/env bash
# One Brevant per store holds when the runtime folder cannot be used safely:
# XDG_RUNTIME_DIR unset and /tmp/brevant-UID squatted (another user's folder open
# to all, a symbolic link, a plain file, our own folder open to others), or an
# XDG_RUNTIME_DIR too long for a socket's name. A second start then still finds
# the first and brings it forward: never a second bar on the same store. With
# no safe place left at all, Brevant refuses to start, and says why.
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

# Nothing safe left: the store's folder is open to all as well. Brevant refuses.
in_own_tmp "mkdir -m 777 $squat && chown nobody $squat && chmod 777 $squat"
write_store $'[Settings]\n0=|one.example\n'
chmod 777 "$XDG_CONFIG_HOME/Brevant"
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
expect_eq "windows of the refused start" 0 "$(shown_windows "$refused" | wc -l)"
log "ok: with no safe place for the lock, Brevant refuses to start"
