#!/usr/bin/env bash
# Every start that would write one store meets the same claim, whatever its
# environment, whatever name it reaches the store by, and whatever happens to
# the files of the store's folder: one start with XDG_RUNTIME_DIR and one
# without (as after su, sudo -u, cron or ssh); before the first save, two names
# of one config folder (a symbolic link to it, or to the folder above a config
# folder that does not exist yet); a config folder that cannot be made, started
# by two names, then made; and a sync tool renaming a lock file over the old
# one's place, naming a live process that is not Brevant, or a dead one. In each
# case a second start brings the first forward and ends, texts handed over by
# --add from both sides land in the one list, and a Save keeps both rows.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm --tray
real_bin=$BREVANT_BIN

# with_env NAME ASSIGNMENTS...: a wrapper that starts Brevant in that environment
# ("-VAR" unsets VAR); prints its path.
with_env() {
  local name=$1 wrapper
  shift
  wrapper=$SESSION_DIR/bin/brevant-$name
  {
    printf '#!/usr/bin/env bash\nexec env'
    local a
    for a in "$@"; do
      if [[ $a == -* ]]; then printf ' -u %q' "${a#-}"; else printf ' %q' "$a"; fi
    done
    printf ' %q "$@"\n' "$real_bin"
  } >"$wrapper"
  chmod +x "$wrapper"
  printf '%s\n' "$wrapper"
}

# one_bar WHAT STORE FIRST SECOND [AFTER_FIRST [BEFORE_ADDS [NO_SAVE]]]: FIRST and
# SECOND start Brevant on the same STORE file by two ways; the command AFTER_FIRST runs
# once the first runs, BEFORE_ADDS once the second start has ended. With NO_SAVE the
# first could not read its store (it never saves over it): its rows are not saved.
one_bar() {
  local what=$1 store=$2 first_bin=$3 second_bin=$4 after_first=${5:-} before_adds=${6:-}
  local no_save=${7:-}
  local first status pid bin text
  BREVANT_BIN=$first_bin
  start_bar
  first=$BREVANT_PID
  tray_icon_centre --pid "$first" >/dev/null
  eval "$after_first"

  session_spawn second "$second_bin"
  if ! wait_until 10 _session_not_alive "$SPAWNED_PID"; then
    take_screenshot "two_bars_$what"
    fail "$what: a second start ran beside the first ($(shown_windows "$SPAWNED_PID" | wc -l) windows of its own)"
  fi
  status=0
  wait "$SPAWNED_PID" || status=$?
  expect_eq "$what: the second start's status" 0 "$status"
  grep -q "brought forward" "$SPAWNED_OUT" ||
    fail "$what: the second start said: $(cat "$SPAWNED_OUT" "$SPAWNED_ERR")"

  eval "$before_adds"

  # A row from each side, handed to the one running Brevant.
  for bin in "$first_bin" "$second_bin"; do
    text=http://$(basename "$bin").example/
    session_spawn add "$bin" --add "$text"
    pid=$SPAWNED_PID
    wait_until 10 _session_not_alive "$pid" || fail "$what: --add $text did not end"
    status=0
    wait "$pid" || status=$?
    expect_eq "$what: --add $text: its status" 0 "$status"
    grep -q "was added to the list" "$SPAWNED_OUT" ||
      fail "$what: --add $text said: $(cat "$SPAWNED_OUT" "$SPAWNED_ERR")"
  done
  holds_for 0.5 tray_icons_are 1 || true
  expect_eq "$what: programs with a tray icon" 1 "$(tray_icons)"
  _session_alive "$first" || fail "$what: the first Brevant ended"
  take_screenshot "one_bar_$what"
  if [[ -n $no_save ]]; then
    session_stop "$first"
    log "ok: $what: one bar, and both rows handed to it"
    return
  fi

  save_list
  wait_until 5 grep -q "$(basename "$second_bin").example" "$store" ||
    fail "$what: after Save the store holds: $(cat "$store" 2>/dev/null)"
  grep -q "$(basename "$first_bin").example" "$store" ||
    fail "$what: after Save the store holds: $(cat "$store")"
  session_stop "$first"
  log "ok: $what: one bar, and both rows saved"
}

# XDG_RUNTIME_DIR set for one start and not for the other, in either order.
write_store $'[Settings]\n0=|one.example\n'
one_bar runtime-then-none "$(STORE_FILE)" "$(with_env with-runtime)" "$(with_env no-runtime -XDG_RUNTIME_DIR)"
write_store $'[Settings]\n0=|one.example\n'
one_bar none-then-runtime "$(STORE_FILE)" "$(with_env no-runtime-first -XDG_RUNTIME_DIR)" "$(with_env runtime-second)"

# Before the first save: the store's folder does not exist, and the config folder
# is named by two paths, one through a symbolic link.
mkdir -p "$SESSION_DIR/names/config"
ln -s "$SESSION_DIR/names/config" "$SESSION_DIR/names/config-link"
one_bar linked-config "$SESSION_DIR/names/config/Brevant/Brevant.conf" \
  "$(with_env via-link XDG_CONFIG_HOME="$SESSION_DIR/names/config-link")" \
  "$(with_env via-folder XDG_CONFIG_HOME="$SESSION_DIR/names/config")"

# The config folder itself does not exist yet; one start reaches it through a link
# to the folder above it.
mkdir -p "$SESSION_DIR/fresh"
ln -s "$SESSION_DIR/fresh" "$SESSION_DIR/fresh-link"
one_bar missing-config "$SESSION_DIR/fresh/config/Brevant/Brevant.conf" \
  "$(with_env fresh-direct XDG_CONFIG_HOME="$SESSION_DIR/fresh/config")" \
  "$(with_env fresh-via-link XDG_CONFIG_HOME="$SESSION_DIR/fresh-link/config")"

# A config folder that cannot be made (a file stands where it would be), started by
# two names of the folder above it; then the file gives way to the folder. (The
# first start cannot read its store there, so it never saves over it.)
mkdir -p "$SESSION_DIR/blocked"
echo "in the way" >"$SESSION_DIR/blocked/config"
ln -s "$SESSION_DIR/blocked" "$SESSION_DIR/blocked-link"
one_bar config-made-later "$SESSION_DIR/blocked/config/Brevant/Brevant.conf" \
  "$(with_env blocked-direct XDG_CONFIG_HOME="$SESSION_DIR/blocked/config")" \
  "$(with_env blocked-via-link XDG_CONFIG_HOME="$SESSION_DIR/blocked-link/config")" \
  "" "rm '$SESSION_DIR/blocked/config' && mkdir -p '$SESSION_DIR/blocked/config/Brevant'" no-save

# A sync tool replaces the old lock file by rename (a temporary file renamed over
# it), naming a live process that is not Brevant (this test), or a dead one.
rename_over_lock() {
  local folder=$1 text=$2
  printf '%s\n' "$text" >"$folder/.syncthing.lock.tmp"
  mv -f "$folder/.syncthing.lock.tmp" "$folder/.Brevant.conf.lock"
}
for case in "live:$$ @brevant-0123456789abcdef" "dead:2147483646 @brevant-gone"; do
  write_store $'[Settings]\n0=|one.example\n'
  one_bar "lock-renamed-over-${case%%:*}" "$(STORE_FILE)" "$(with_env "sync-first-${case%%:*}")" \
    "$(with_env "sync-second-${case%%:*}")" "rename_over_lock '$XDG_CONFIG_HOME/Brevant' '${case#*:}'"
done
