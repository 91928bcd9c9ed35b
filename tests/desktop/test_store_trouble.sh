#!/usr/bin/env bash
# A store that cannot be saved or read: Brevant says so in a box, leaves the
# file byte for byte as it was, and never writes the failed save later.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm
LIST_X=60 LIST_Y=250

# --- a folder the program may not write to -------------------------------
# Root may write anywhere: the program runs as an unprivileged user then.
run_as=()
if (($(id -u) == 0)); then
  id brevanttest >/dev/null 2>&1 || useradd -M -s /usr/sbin/nologin brevanttest ||
    fail "cannot create the unprivileged test user"
  user=brevanttest
  run_as=(setpriv --reuid="$user" --regid="$user" --clear-groups --reset-env)
  chown "$user:" "$XDG_RUNTIME_DIR"
  chmod 755 "$SESSION_DIR" "$XDG_CONFIG_HOME"
else
  user=$(id -un)
fi
write_store $'[Settings]\n0=|kept.example\n; a note of the user\n'
store=$(STORE_FILE)
chmod 755 "$(dirname "$store")"
chmod 644 "$store"
before=$(sha256sum <"$store")

start_unprivileged() {
  session_spawn brevant "${run_as[@]}" env DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
    XDG_CONFIG_HOME="$XDG_CONFIG_HOME" HOME="$SESSION_DIR" QT_QPA_PLATFORM=xcb "$BREVANT_BIN"
  BREVANT_PID=$SPAWNED_PID
  BAR_WINDOW=$(wait_for_window "$BREVANT_PID" 10)
  settle_window "$BAR_WINDOW"
}
# The store's folder belongs to root (or is read-only): the user cannot replace the file.
if (($(id -u) != 0)); then chmod 555 "$(dirname "$store")"; fi
start_unprivileged
drag_text_to 60 200 text "http://www.new.example/"
menu_pick "$MENU_SAVE"
box_says "could not save its settings"
take_screenshot after_failed_save
expect_eq "the store after a failed save" "$before" "$(sha256sum <"$store")"
[[ -z $(find "$(dirname "$store")" -name '.Brevant.conf.*') ]] || fail "a temporary file was left"

# The disk takes writes again: an unrelated command writes nothing.
if (($(id -u) == 0)); then chown -R "$user:" "$(dirname "$store")"; else chmod 755 "$(dirname "$store")"; fi
inode=$(stat -c %i "$store")
xdotool mousemove 60 140 click 1
menu_pick "$MENU_COPY"
store_same() { [[ $(sha256sum <"$store") == "$before" && $(stat -c %i "$store") == "$inode" ]]; }
holds_for 1 store_same || true
expect_eq "the store after a later command" "$before" "$(sha256sum <"$store")"
expect_eq "the store's inode after a later command" "$inode" "$(stat -c %i "$store")"
((${#run_as[@]} == 0)) || [[ $(brevant_boxes) == 0 ]] || fail "another box was shown"
# Saving again works.
save_list
wait_until 5 bash -c "grep -q 'new.example' '$store'" || fail "the second save did not reach the disk"
grep -q '^; a note of the user$' "$store" || fail "a line the program does not own was lost"
session_stop "$BREVANT_PID"

# --- things at the store's path that are no file ---------------------------
for kind in fifo zero folder; do
  rm -rf "$store"
  case $kind in
  fifo) mkfifo "$store" ;;
  zero) ln -s /dev/zero "$store" ;;
  folder) mkdir "$store" ;;
  esac
  start_brevant
  box_says "could not read its settings" 10
  BAR_WINDOW=$(wait_for_window "$BREVANT_PID" 10)
  settle_window "$BAR_WINDOW"
  menu_pick "$MENU_SAVE"
  box_says "was left as it was"
  case $kind in
  fifo) [[ -p $store ]] ;;
  zero) [[ -L $store && $(readlink "$store") == /dev/zero ]] ;;
  folder) [[ -d $store && ! -L $store ]] ;;
  esac || fail "$kind: the store's path was changed"
  _session_alive "$BREVANT_PID" || fail "$kind: Brevant ended"
  log "ok: $kind at the store's path"
  session_stop "$BREVANT_PID"
done

# --- what an interrupted save left, files of the user's, rows written by hand
rm -rf "$store"
write_store $'[Settings]\n0=first\\nsecond half\n1=/next.example\n'
folder=$(dirname "$store")
printf 'half a save' >"$folder/.Brevant.conf.brevant-save-Xy12Zq"
# The user's own files that only look like one: a backup, a name as rsync gives
# its temporary files, the name of an interrupted save of earlier versions.
users=(.Brevant.conf.backup .Brevant.conf.Ab3dE9 .Brevant.conf.Xy12Zq)
for name in "${users[@]}"; do printf 'the user%s own %s\n' "'s" "$name" >"$folder/$name"; done
sums() { (cd "$folder" && sha256sum "${users[@]}" 2>&1) || true; }
users_before=$(sums)
start_bar
expect_eq "the user's look-alike files after a start" "$users_before" "$(sums)"
[[ ! -e $folder/.Brevant.conf.brevant-save-Xy12Zq ]] || fail "the leftover of a save was kept"
# The row with a line break is one row: the second row shown is the second entry.
xdotool mousemove 50 149 click 1
menu_pick "$MENU_COPY"
expect_eq "the second row" "http://next.example" "$(clip_get)"
take_screenshot row_with_a_line_break
