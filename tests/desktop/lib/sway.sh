# shellcheck shell=bash
# shellcheck disable=SC2034 # the variables set here are read by the tests
# A headless sway (wlroots) session for desktop tests, on top of session.sh and
# brevant.sh: sway without XWayland on one 1280x1024 output, run as a user of
# its own when the test runs as root (sway refuses root), in a runtime folder of
# the test's own that nothing running beside it sees; a virtual pointer
# (tests/tools/virtual_pointer), since a headless sway has no input device; grim
# for pixels and screenshots, swaymsg for the workspace's usable area.
#
#   source "$here/lib/session.sh"; source "$here/lib/brevant.sh"
#   source "$here/lib/sway.sh"
#   sway_session_start [--bus] [--xwayland]
#                       # --bus: a D-Bus session bus of its own; --xwayland:
#                       # sway's XWayland on, its display in SWAY_X_DISPLAY
#   start_brevant_on_sway
#
# sway_session_start ends the test with 77 (skipped) where sway or grim is
# missing. Run it and start_brevant_on_sway in the test's own shell.

SWAY_USER=$(id -un)
SWAY_RUNTIME=""
SWAY_ENV=()
BACKGROUND=""

sway_skip() {
  printf '[desktop] SKIP: %s\n' "$*" >&2
  exit 77
}

as_user() {
  if ((EUID == 0)); then runuser -u "$SWAY_USER" -- "$@"; else "$@"; fi
}

# A command in the session, as its user, with nothing of this shell's desktop.
on_sway() {
  as_user "${SWAY_ENV[@]}" WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$SWAYSOCK" "$@"
}

# Every process of the session carries its runtime folder: sway, its clients, grim.
_sway_processes() {
  grep -lzxF "XDG_RUNTIME_DIR=$SWAY_RUNTIME" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3
  return 0
}
_sway_none_left() { [[ -z $(_sway_processes) ]]; }
_sway_end_processes() {
  local pids
  pids=$(_sway_processes)
  [[ -z $pids ]] && return 0
  # shellcheck disable=SC2086 # one id a word
  kill -TERM $pids 2>/dev/null
  # shellcheck disable=SC2046 # one id a word
  wait_until 5 _sway_none_left || kill -KILL $(_sway_processes) 2>/dev/null
  wait_until 2 _sway_none_left
  return 0
}

# sway_session_start [--bus] [--xwayland]: the session's folder (Brevant's copy
# and a store of one address, a fake opener), sway, optionally a session bus and
# XWayland, and the virtual pointer; sets BACKGROUND, the colour of the empty
# output.
sway_session_start() {
  local need bus=0 xwayland=disable arg
  for arg in "$@"; do
    case $arg in
    --bus) bus=1 ;;
    --xwayland) xwayland=enable ;;
    *) fail "sway_session_start: unknown option $arg" ;;
    esac
  done
  for need in sway swaymsg grim; do
    command -v "$need" >/dev/null || sway_skip "$need is not installed (Debian: sway, grim)"
  done
  command -v jq >/dev/null || fail "jq is not installed"
  [[ -n ${BREVANT_BIN:-} && -x ${BREVANT_BIN:-} ]] || fail "BREVANT_BIN is not set to an executable"
  local pointer_bin
  pointer_bin=$(tool virtual_pointer)
  if ((EUID == 0)); then
    SWAY_USER=brevant-wl
    if ! id "$SWAY_USER" >/dev/null 2>&1; then
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
        "$SWAY_USER" || sway_skip "sway will not run as root, and no user could be made to run it"
    fi
  fi

  # The session's folder, readable by that user.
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
  SWAY_RUNTIME=$SESSION_DIR/runtime
  printf 'output HEADLESS-1 resolution 1280x1024\nxwayland %s\n' "$xwayland" \
    >"$SESSION_DIR/sway.conf"
  mkfifo "$SESSION_DIR/pointer.steps"
  ((EUID != 0)) || chown -R "$SWAY_USER:" "$SESSION_DIR"/{runtime,home,config,cache,data} \
    "$FAKE_OPENER_LOG" "$SESSION_DIR/pointer.steps"
  session_on_exit _sway_end_processes

  SWAY_ENV=(env -i PATH="$SESSION_DIR/bin:/usr/local/bin:/usr/bin:/bin" HOME="$SESSION_DIR/home"
    XDG_RUNTIME_DIR="$SWAY_RUNTIME" XDG_CONFIG_HOME="$SESSION_DIR/config"
    XDG_CACHE_HOME="$SESSION_DIR/cache" XDG_DATA_HOME="$SESSION_DIR/data" LANG=C.UTF-8
    FAKE_OPENER_LOG="$FAKE_OPENER_LOG")
  if ((bus)); then
    # A session bus of the session's own (StatusNotifier hosts and items meet there).
    command -v dbus-daemon >/dev/null || sway_skip "dbus-daemon is not installed"
    as_user "${SWAY_ENV[@]}" dbus-daemon --session --fork \
      --address="unix:path=$SWAY_RUNTIME/bus" >/dev/null || fail "no D-Bus session bus"
    SWAY_ENV+=(DBUS_SESSION_BUS_ADDRESS="unix:path=$SWAY_RUNTIME/bus")
  fi
  session_spawn sway as_user "${SWAY_ENV[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman sway -c "$SESSION_DIR/sway.conf"
  SWAY_PID=$SPAWNED_PID
  SWAY_LOG=$SPAWNED_ERR
  wait_until 30 _sway_ready || fail "sway made no Wayland and IPC sockets within 30s"
  SWAYSOCK=$(compgen -G "$SWAY_RUNTIME/sway-ipc.*.sock" | head -n 1)
  if [[ $xwayland == enable ]]; then
    # The X display sway gives its clients.
    command -v Xwayland >/dev/null || sway_skip "Xwayland is not installed (Debian: xwayland)"
    on_sway swaymsg -q exec "echo \"\$DISPLAY\" >$SWAY_RUNTIME/display"
    wait_until 10 test -s "$SWAY_RUNTIME/display" || fail "sway named no X display"
    SWAY_X_DISPLAY=$(cat "$SWAY_RUNTIME/display")
  fi

  # The virtual pointer, there from now to the end: a seat whose pointer comes
  # just before a press may not have told the program yet.
  # shellcheck disable=SC2016 # expanded by that shell
  session_spawn pointer as_user "${SWAY_ENV[@]}" WAYLAND_DISPLAY=wayland-1 \
    sh -c 'exec "$0" 1280x1024 - <"$1"' "$pointer_bin" "$SESSION_DIR/pointer.steps"
  POINTER_LOG=$SPAWNED_OUT
  exec {POINTER_STEPS}>"$SESSION_DIR/pointer.steps"
  POINTER_LINES=0
  # The seat's cursor is placed before the program starts.
  pointer move 640 600
  BACKGROUND=$(pixel 640 512)
  log "sway $(sway --version | awk '{print $3}'), background $BACKGROUND"
}

_sway_ready() {
  _session_alive "$SWAY_PID" || fail "sway ended: $(tail -n 5 "$SWAY_LOG")"
  [[ -S $SWAY_RUNTIME/wayland-1 ]] && compgen -G "$SWAY_RUNTIME/sway-ipc.*.sock" >/dev/null
}

# start_brevant_on_sway: Brevant, as the session's user, on sway's Wayland socket
# (no X display at all); sets BREVANT_PID and BREVANT_ERR.
start_brevant_on_sway() {
  session_spawn brevant as_user "${SWAY_ENV[@]}" WAYLAND_DISPLAY=wayland-1 "$BREVANT_BIN"
  BREVANT_PID=$SPAWNED_PID
  BREVANT_ERR=$SPAWNED_ERR
}

# pointer STEP...: plays the steps with the virtual pointer (see
# tests/tools/virtual_pointer.cpp) and waits until they are played.
_pointer_done() { (($(wc -l <"$POINTER_LOG") > POINTER_LINES)); }
pointer() {
  printf '%s\n' "$*" >&"$POINTER_STEPS"
  wait_until 20 _pointer_done || fail "the virtual pointer did not play: $*"
  POINTER_LINES=$((POINTER_LINES + 1))
  [[ $(sed -n "${POINTER_LINES}p" "$POINTER_LOG") == *"steps played" ]] ||
    fail "the virtual pointer failed: $*"
}

# usable_area: the workspace's usable area, "x y width height".
usable_area() {
  on_sway swaymsg -t get_workspaces -r | jq -r '.[0].rect | "\(.x) \(.y) \(.width) \(.height)"'
}
_area_is() { [[ $(usable_area) == "$1" ]]; }
# expect_area WHAT "X Y W H": waits for the usable area to become that.
expect_area() {
  wait_until 5 _area_is "$2" || fail "$1: the usable area is $(usable_area), not $2"
  log "ok: $1: the usable area is $2"
}

# pixel X Y: the colour of one pixel of the output, as rrggbb.
pixel() {
  on_sway grim -g "$1,$2 1x1" -t ppm - | tail -c 3 | od -An -tx1 | tr -d ' \n'
}
# screenshot NAME: the whole output as $ARTIFACT_DIR/NAME.png.
screenshot() {
  on_sway grim -t png - >"$ARTIFACT_DIR/$1.png" || fail "grim could not take $1"
  log "screenshot $ARTIFACT_DIR/$1.png"
}
# drawn X Y / bare X Y: a window's pixel there, or the empty output's.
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
