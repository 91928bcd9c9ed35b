#!/usr/bin/env bash
# Brevant on a wlroots compositor: headless sway without XWayland, where the
# program's windows are layer surfaces. The bar shows at 0,113 as on X11, moves
# by its "Move " label and docks as a strip at the top whose band sway keeps
# free of tiled windows (the workspace's usable area shrinks by its height); the
# band comes back when the strip is undocked, hidden and after Exit. A double-
# click on a row reaches the opener, a right press opens the menu and a pick
# acts, a press outside the menu closes it, a link dragged from a Wayland client
# is taken, About shows in the middle. The pointer is a virtual one (zwlr_virtual_pointer_v1): a headless sway
# has no input device. Screenshots with grim. Skips (77) where sway or grim is
# not installed.
#
# sway refuses to run as root: as root the test runs sway and Brevant as a user
# of its own (made when missing). Its Wayland socket is in a runtime folder of
# the test's own, so nothing else running beside it sees it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

skip() {
  printf '[desktop] SKIP: %s\n' "$*" >&2
  exit 77
}
for need in sway swaymsg grim; do
  command -v "$need" >/dev/null || skip "$need is not installed (Debian: sway, grim)"
done
command -v jq >/dev/null || fail "jq is not installed"
[[ -n ${BREVANT_BIN:-} && -x ${BREVANT_BIN:-} ]] || fail "BREVANT_BIN is not set to an executable"
POINTER_BIN=$(tool virtual_pointer)

user=$(id -un)
if ((EUID == 0)); then
  user=brevant-wl
  if ! id "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" ||
      skip "sway will not run as root, and no user could be made to run it"
  fi
fi
as_user() {
  if ((EUID == 0)); then runuser -u "$user" -- "$@"; else "$@"; fi
}

# The session's folder, readable by that user: Brevant's copy, its settings, the
# compositor's runtime folder, the fake opener and its log.
SESSION_DIR=$(mktemp -d "${TMPDIR:-/tmp}/brevant-sway.XXXXXXXX")
trap _session_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
chmod 755 "$SESSION_DIR"
mkdir -p "$SESSION_DIR"/{logs,bin,runtime,home,config,cache,data}
chmod 700 "$SESSION_DIR/runtime"
: "${ARTIFACT_DIR:=$SESSION_DIR/artifacts}"
mkdir -p "$ARTIFACT_DIR"
cp "$BREVANT_BIN" "$SESSION_DIR/bin/brevant"
BREVANT_BIN=$SESSION_DIR/bin/brevant
export XDG_CONFIG_HOME=$SESSION_DIR/config
write_store $'[Settings]\n0=|example.com\n'
fake_opener_install
runtime=$SESSION_DIR/runtime
cat >"$SESSION_DIR/sway.conf" <<'EOF'
output HEADLESS-1 resolution 1280x1024
xwayland disable
EOF
((EUID != 0)) || chown -R "$user:" "$SESSION_DIR"/{runtime,home,config,cache,data} "$FAKE_OPENER_LOG"

# Every process of this run carries its runtime folder: sway, Brevant, grim.
our_processes() {
  grep -lzxF "XDG_RUNTIME_DIR=$runtime" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3
  return 0
}
end_our_processes() {
  local pids
  pids=$(our_processes)
  [[ -z $pids ]] && return 0
  # shellcheck disable=SC2086 # one id a word
  kill -TERM $pids 2>/dev/null
  _none_left() { [[ -z $(our_processes) ]]; }
  wait_until 5 _none_left || kill -KILL $(our_processes) 2>/dev/null
  wait_until 2 _none_left
  return 0
}
session_on_exit end_our_processes

# The compositor and its clients, as that user, with nothing of this shell's desktop.
clean_env=(env -i PATH="$SESSION_DIR/bin:/usr/local/bin:/usr/bin:/bin" HOME="$SESSION_DIR/home"
  XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$SESSION_DIR/config"
  XDG_CACHE_HOME="$SESSION_DIR/cache" XDG_DATA_HOME="$SESSION_DIR/data" LANG=C.UTF-8
  FAKE_OPENER_LOG="$FAKE_OPENER_LOG")
session_spawn sway as_user "${clean_env[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_RENDERER=pixman sway -c "$SESSION_DIR/sway.conf"
sway_pid=$SPAWNED_PID
sway_log=$SPAWNED_ERR
sway_ready() {
  _session_alive "$sway_pid" || fail "sway ended: $(tail -n 5 "$sway_log")"
  [[ -S $runtime/wayland-1 ]] && compgen -G "$runtime/sway-ipc.*.sock" >/dev/null
}
wait_until 30 sway_ready || fail "sway made no Wayland and IPC sockets within 30s"
SWAYSOCK=$(compgen -G "$runtime/sway-ipc.*.sock" | head -n 1)
on_sway() { as_user "${clean_env[@]}" WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$SWAYSOCK" "$@"; }

# The usable area of the workspace: "x y width height".
usable_area() {
  on_sway swaymsg -t get_workspaces -r | jq -r '.[0].rect | "\(.x) \(.y) \(.width) \(.height)"'
}
area_is() { [[ $(usable_area) == "$1" ]]; }
# expect_area WHAT "X Y W H": waits for the usable area to become that.
expect_area() {
  wait_until 5 area_is "$2" || fail "$1: the usable area is $(usable_area), not $2"
  log "ok: $1: the usable area is $2"
}
# The colour of one pixel of the output, as rrggbb.
pixel() {
  on_sway grim -g "$1,$2 1x1" -t ppm - | tail -c 3 | od -An -tx1 | tr -d ' \n'
}
screenshot() {
  on_sway grim -t png - >"$ARTIFACT_DIR/$1.png" || fail "grim could not take $1"
  log "screenshot $ARTIFACT_DIR/$1.png"
}
# The virtual pointer, there from before Brevant starts to the end: a seat whose
# pointer comes just before a press may not have told the program yet.
mkfifo "$SESSION_DIR/pointer.steps"
((EUID != 0)) || chown "$user:" "$SESSION_DIR/pointer.steps"
session_spawn pointer as_user "${clean_env[@]}" WAYLAND_DISPLAY=wayland-1 \
  sh -c 'exec "$0" 1280x1024 - <"$1"' "$POINTER_BIN" "$SESSION_DIR/pointer.steps"
pointer_log=$SPAWNED_OUT
exec {POINTER_STEPS}>"$SESSION_DIR/pointer.steps"
POINTER_LINES=0
_pointer_done() { (($(wc -l <"$pointer_log") > POINTER_LINES)); }
# pointer STEP...: plays the steps with the virtual pointer (see virtual_pointer)
# and waits until they are played.
pointer() {
  printf '%s\n' "$*" >&"$POINTER_STEPS"
  wait_until 20 _pointer_done || fail "the virtual pointer did not play: $*"
  POINTER_LINES=$((POINTER_LINES + 1))
  [[ $(sed -n "${POINTER_LINES}p" "$pointer_log") == *"steps played" ]] ||
    fail "the virtual pointer failed: $*"
}
# A window's edges, seen on the screen: inside X,Y is Brevant's, outside is the
# desktop's background.
drawn() { [[ $(pixel "$1" "$2") != "$BACKGROUND" ]]; }
bare() { [[ $(pixel "$1" "$2") == "$BACKGROUND" ]]; }
# expect_box WHAT X Y W H: waits until the rectangle is drawn, the pixels just
# outside its top-left and bottom-right corners bare.
_box_shown() {
  local x=$1 y=$2 w=$3 h=$4
  drawn "$x" "$y" && drawn $((x + w - 1)) $((y + h - 1)) && bare $((x + w)) $((y + h - 1)) &&
    bare $((x + w - 1)) $((y + h)) && { ((y == 0)) || bare "$x" $((y - 1)); }
}
expect_box() {
  wait_until 10 _box_shown "${@:2}" || {
    screenshot "not_drawn"
    fail "$1: no window drawn at $2,$3 ${4}x$5 (screenshot not_drawn)"
  }
  log "ok: $1 drawn at $2,$3 ${4}x$5"
}

# The seat's cursor is placed before the program starts.
pointer move 640 600
expect_area "before Brevant" "0 0 1280 1024"
BACKGROUND=$(pixel 640 512)
log "sway $(sway --version | awk '{print $3}'), background $BACKGROUND"

# Brevant, as that user, on sway's Wayland socket (no X display at all).
session_spawn brevant as_user "${clean_env[@]}" WAYLAND_DISPLAY=wayland-1 "$BREVANT_BIN"
BREVANT_PID=$SPAWNED_PID
BREVANT_ERR=$SPAWNED_ERR
expect_box "the bar, placed as on X11" 0 113 127 318
screenshot bar
expect_area "the bar undocked" "0 0 1280 1024"

# A double-click on the row reaches the opener.
pointer move 50 136 dclick
opened() { [[ $(fake_opener_count) -ge 1 ]]; }
wait_until 5 opened || {
  screenshot not_launched
  fail "the double-click on the row opened nothing (screenshot not_launched)"
}
expect_eq "opened by the double-click" "http://www.example.com" "$(fake_opener_arg 1)"

# A right press opens the menu (wider than the bar); a press outside it, on no
# window of the program, closes it; its first command, Launch, acts.
pointer move 50 136 rclick
wait_until 5 drawn 200 150 || fail "the right press showed no menu"
screenshot menu
pointer move 800 800 click
wait_until 5 bare 200 150 || fail "a press outside the menu did not close it"
log "ok: a press outside the menu closed it"
pointer move 50 136 rclick
wait_until 5 drawn 200 150 || fail "the right press showed no menu again"
pointer move 70 146 click
opened_twice() { [[ $(fake_opener_count) -ge 2 ]]; }
wait_until 5 opened_twice || fail "Launch in the menu opened nothing"
wait_until 5 bare 200 150 || fail "the menu stayed after its pick"
log "ok: the menu's Launch opened $(fake_opener_arg 2)"

# A link dragged from a Wayland client (sway floats it in the middle) is taken,
# and Save List (the menu's sixth command) keeps it.
session_spawn dragsource env XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-1 \
  QT_QPA_PLATFORM=wayland "$(tool dragsource)" --text "http://drop.example/"
dragsource_pid=$SPAWNED_PID
dragsource_log=$SPAWNED_OUT
source_shown() { [[ $(pixel 640 512) == 285ac8 ]]; }
wait_until 10 source_shown || fail "the drag source was not shown in the middle"
pointer move 640 512 down pause 100 move 620 500 pause 100 move 300 300 pause 100 \
  move 60 250 pause 100 move 62 252 pause 300 up
wait_for_line "$dragsource_log" '^dropped copy$' 10
session_stop "$dragsource_pid"
pointer move 50 136 rclick
wait_until 5 drawn 200 150 || fail "the right press showed no menu"
pointer move 70 260 click
saved() { [[ $(stored 1) == "/drop.example/" ]]; }
wait_until 5 saved || fail "the dropped link was not saved: '$(stored 1)'"
log "ok: the dropped link is in the list: $(stored 1)"

# About (the menu's eleventh command) in the middle of the output, the bar hidden
# meanwhile; "Set Colour" closes it and the bar comes back.
pointer move 50 136 rclick
wait_until 5 drawn 200 150 || fail "the right press showed no menu"
pointer move 70 374
pointer click
expect_box "About, in the middle" 473 377 333 269
wait_until 5 bare 60 300 || fail "the bar is shown while About is open"
screenshot about
pointer move 568 558 click
expect_box "the bar, after About" 0 113 127 318

# Docked by dragging "Move " to the top edge: sway keeps the strip's band free.
pointer move 100 122 down pause 200 move 100 80 pause 200 move 100 10 pause 300 up
expect_box "the docked strip" 0 0 1267 53
expect_area "docked" "0 53 1280 971"
screenshot docked

# Undocked by dragging the strip down: the band is free again.
pointer move 1200 8 down pause 200 move 1200 100 pause 200 move 1200 308 pause 300 up
expect_box "the undocked bar" 0 300 127 318
expect_area "undocked" "0 0 1280 1024"

# Docked again, then hidden by its "Hide" label: the mini window at 0,0, no band.
pointer move 100 309 down pause 200 move 100 80 pause 200 move 100 10 pause 300 up
expect_area "docked again" "0 53 1280 971"
# The flash, in the middle of the output, shows for a second: one pixel is looked at.
pointer move 20 10 click
wait_until 5 drawn 640 512 || fail "no flash in the middle of the output"
log "ok: the flash is shown"
expect_box "the mini window" 0 0 46 32
expect_area "hidden" "0 0 1280 1024"
wait_until 5 bare 640 512 || fail "the flash did not close"
screenshot mini

# A double-click on the bolt brings the strip back, docked.
pointer move 18 16 dclick
expect_box "the strip back" 0 0 1267 53
expect_area "the strip back" "0 53 1280 971"

# Exit, the menu's last command: the program ends and the band is free.
pointer move 600 30 rclick
wait_until 5 drawn 700 280 || fail "the right press on the strip showed no menu"
screenshot strip_menu
pointer move 640 290
pointer click
wait_until 10 _session_not_alive "$BREVANT_PID" || {
  screenshot not_ended
  fail "Exit did not end the program (screenshot not_ended)"
}
expect_area "after Exit" "0 0 1280 1024"
log "PASS"
