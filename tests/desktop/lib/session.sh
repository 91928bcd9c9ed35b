# shellcheck shell=bash
# shellcheck disable=SC2034 # the variables set here are read by the tests
# Desktop test harness: a private X server (Xvfb), optionally a window
# manager (openbox) and a tray host (trayer), and helpers to drive real X
# clients in it. Source it from a test script that runs under
# `set -euo pipefail`:
#
#   source "$(dirname "${BASH_SOURCE[0]}")/lib/session.sh"
#   session_start --wm --tray
#   start_brevant
#   win=$(wait_for_window "$BREVANT_PID")
#   geometry=$(window_geometry "$win")
#   read -r x y w h <<<"$geometry"
#
# Environment read here:
#   BREVANT_TOOLS_DIR     folder holding dragsource, droptarget, screenshot
#   BREVANT_BIN           the program under test (for start_brevant)
#   ARTIFACT_DIR          where take_screenshot writes (default: a folder in
#                         the session's temp dir, which is removed on success)
#   SESSION_MAX_SECONDS   hard limit on the X server's life (default 600)
#   SESSION_KEEP=1        keep the temp dir even when the test passes
#
# Helpers that start processes (session_start, session_spawn, start_brevant,
# drag_text_to, clip_set, fake_opener_install) must run in the test's own
# shell, not inside $(...), or what they start is not cleaned up and what
# they export is lost. Helpers that print a result (wait_for_window,
# window_geometry, tray_icon_centre, clip_get, ...) are meant for $(...);
# when they fail, the assignment fails and `set -e` ends the test. That
# holds for a plain `var=$(...)` only: `local var=$(...)` and
# `read ... <<<"$(...)"` hide the failure. `set -e` is also off inside
# `if`, `||` and `&&`, so the helpers check their own steps.
#
# Do not set an EXIT trap in the test: the session owns it. Register extra
# cleanup with session_on_exit instead.

SESSION_DIR=""
SESSION_DISPLAY=""
SESSION_WM_RUNNING=""
SESSION_TRAY_PANEL=""
SESSION_TRAY_PID=""
SESSION_STATUS_PANEL=""
SESSION_STATUS_PANEL_PID=""
_SESSION_BUS_OUT=""
SESSION_PIDS=()
SESSION_EXIT_HOOKS=()
SPAWNED_PID=""
SPAWNED_OUT=""
SPAWNED_ERR=""
BREVANT_PID=""
BREVANT_OUT=""
BREVANT_ERR=""
DRAG_RESULT=""
DRAG_LOG=""
_SESSION_T0=${EPOCHREALTIME//[.,]/}

# --- messages ------------------------------------------------------------

_session_stamp() {
  local us=$((${EPOCHREALTIME//[.,]/} - _SESSION_T0))
  printf '%d.%02d' $((us / 1000000)) $((us % 1000000 / 10000))
}

# log MSG...: a progress line on stderr.
log() {
  printf '[desktop +%ss] %s\n' "$(_session_stamp)" "$*" >&2
}

# fail MSG...: report and end the test (or the $(...) it runs in) with 1.
fail() {
  printf '[desktop +%ss] FAIL: %s\n' "$(_session_stamp)" "$*" >&2
  exit 1
}

# --- time and waiting ----------------------------------------------------

_session_now_us() {
  printf '%s' "${EPOCHREALTIME//[.,]/}"
}

# Seconds (integer or decimal, e.g. 10 or 0.5) to microseconds.
_session_us() {
  local whole=${1%%.*} frac=0
  [[ $1 == *.* ]] && frac=${1#*.}
  frac=${frac}000000
  frac=${frac:0:6}
  [[ $whole =~ ^[0-9]*$ && $frac =~ ^[0-9]+$ ]] || fail "not a number of seconds: $1"
  printf '%d' $((10#${whole:-0} * 1000000 + 10#$frac))
}

# wait_until TIMEOUT CMD [ARG...]: runs CMD every 50 ms until it succeeds
# (returns 0) or TIMEOUT seconds have passed (returns 1).
wait_until() {
  local deadline
  deadline=$(($(_session_now_us) + $(_session_us "$1")))
  shift
  while :; do
    "$@" && return 0
    (($(_session_now_us) < deadline)) || return 1
    sleep 0.05
  done
}

# _session_steady VALUE: true when the previous call was given the same VALUE:
# called from a wait_until, a reading that holds still from one poll to the
# next (clear _SESSION_LAST_SEEN before the wait).
_SESSION_LAST_SEEN=""
_session_steady() {
  local last=$_SESSION_LAST_SEEN
  _SESSION_LAST_SEEN=$1
  [[ $1 == "$last" ]]
}

_session_line_in() {
  [[ -f $1 ]] && grep -Eq -- "$2" "$1"
}

# wait_for_line FILE REGEX [TIMEOUT]: waits until a line of FILE matches the
# extended regex (default 10 s); fails the test on timeout.
wait_for_line() {
  local file=$1 regex=$2 limit=${3:-10}
  wait_until "$limit" _session_line_in "$file" "$regex" ||
    fail "no line matching '$regex' in $file within ${limit}s"
}

_session_alive() {
  local state
  # The state follows the command name in parentheses; a zombie has ended.
  # The process may vanish at any moment: no message when it has. (A
  # failing $(<file) would end the whole script under set -e, even here.)
  { read -r state <"/proc/$1/stat"; } 2>/dev/null || return 1
  state=${state##*) }
  [[ ${state:0:1} != Z ]]
}

# --- processes -----------------------------------------------------------

# session_track PID: stop PID when the session ends.
session_track() {
  SESSION_PIDS+=("$1")
}

# session_on_exit CMD [ARG...]: runs the command when the test ends, before
# the session's processes are stopped; hooks run last-registered first.
session_on_exit() {
  local quoted
  printf -v quoted '%q ' "$@"
  SESSION_EXIT_HOOKS+=("$quoted")
}

# session_spawn NAME CMD [ARG...]: starts CMD in the background, stops it
# when the session ends, and sets SPAWNED_PID to its PID (the program's own,
# usable with wait_for_window), SPAWNED_OUT and SPAWNED_ERR to the files
# that get its stdout and stderr: $SESSION_DIR/logs/NAME.out and .err, or
# NAME.2.out, NAME.3.out, ... when NAME was used before.
session_spawn() {
  [[ -n $SESSION_DIR ]] || fail "session_spawn: no session (call session_start first)"
  local name=$1 n=1 base
  shift
  base=$SESSION_DIR/logs/$name
  while [[ -e $base.out ]]; do
    n=$((n + 1))
    base=$SESSION_DIR/logs/$name.$n
  done
  SPAWNED_OUT=$base.out
  SPAWNED_ERR=$base.err
  "$@" >"$SPAWNED_OUT" 2>"$SPAWNED_ERR" &
  SPAWNED_PID=$!
  session_track "$SPAWNED_PID"
}

# session_stop PID: TERM, then KILL after 5 s; reaps it if it is our child.
session_stop() {
  local pid=$1
  if _session_alive "$pid"; then
    kill -TERM "$pid" 2>/dev/null || true
    wait_until 5 _session_not_alive "$pid" || kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}

_session_not_alive() {
  ! _session_alive "$1"
}

# start_brevant [ARG...]: starts $BREVANT_BIN in the session (again, for a
# restart); sets BREVANT_PID, and BREVANT_OUT and BREVANT_ERR to the files
# with its stdout and stderr.
start_brevant() {
  [[ -n ${BREVANT_BIN:-} && -x ${BREVANT_BIN:-} ]] ||
    fail "BREVANT_BIN is not set to an executable (got '${BREVANT_BIN:-}')"
  session_spawn brevant "$BREVANT_BIN" "$@"
  BREVANT_PID=$SPAWNED_PID
  BREVANT_OUT=$SPAWNED_OUT
  BREVANT_ERR=$SPAWNED_ERR
  log "started brevant, pid $BREVANT_PID"
}

# tool NAME: prints the path of one of the helper programs.
tool() {
  local dir=${BREVANT_TOOLS_DIR:-}
  [[ -n $dir ]] || fail "BREVANT_TOOLS_DIR is not set"
  [[ -x $dir/$1 ]] || fail "no helper program $dir/$1 (build the tests/tools targets)"
  printf '%s\n' "$dir/$1"
}

# --- the session ---------------------------------------------------------

_session_cleanup() {
  local rc=$? i pid f
  trap - EXIT INT TERM
  set +e
  # Each hook runs in a subshell, so that one that fails or exits cannot cut
  # the cleanup short.
  for ((i = ${#SESSION_EXIT_HOOKS[@]} - 1; i >= 0; i--)); do
    (eval "${SESSION_EXIT_HOOKS[i]}") || log "exit hook failed: ${SESSION_EXIT_HOOKS[i]}"
  done
  for ((i = ${#SESSION_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${SESSION_PIDS[i]}
    session_stop "$pid"
  done
  if [[ -n $SESSION_DIR && -d $SESSION_DIR ]]; then
    if ((rc != 0)); then
      for f in "$SESSION_DIR"/logs/*; do
        [[ -s $f ]] || continue
        printf -- '--- %s (last 20 lines, cut at 300 characters)\n' "${f##*/}" >&2
        tail -n 20 -- "$f" | cut -c 1-300 >&2
      done
      printf '[desktop] failed (%d); session files kept in %s\n' "$rc" "$SESSION_DIR" >&2
    elif [[ ${SESSION_KEEP:-0} == 1 ]]; then
      printf '[desktop] session files kept in %s\n' "$SESSION_DIR" >&2
    else
      rm -rf -- "$SESSION_DIR"
    fi
  fi
  exit "$rc"
}

_session_display_ready() {
  [[ -s $SESSION_DIR/display ]] || return 1
  local n
  n=$(<"$SESSION_DIR/display")
  [[ $n =~ ^[0-9]+$ ]]
}

# openbox names its check window early in its start-up; a window mapped
# before it has also set up the desktops (_NET_WORKAREA comes last) was
# sometimes never managed nor shown (trayer's panel, about 1 start in 40).
_session_wm_ready() {
  local props
  props=$(xprop -root _NET_SUPPORTING_WM_CHECK _NET_WORKAREA 2>/dev/null) || return 1
  grep -q '^_NET_SUPPORTING_WM_CHECK(WINDOW): window id #' <<<"$props" &&
    grep -q '^_NET_WORKAREA(CARDINAL) = ' <<<"$props"
}

_session_find_panel() {
  _session_alive "$1" || fail "trayer exited early"
  SESSION_TRAY_PANEL=$(xdotool search --onlyvisible --classname '^panel$' 2>/dev/null | head -n 1) &&
    [[ -n $SESSION_TRAY_PANEL ]]
}

# session_start [--wm] [--tray] [--status-tray] [--screen WxH]: a fresh X
# server (1280x1024x24, or WxH) on a free display, exported as DISPLAY, with a fresh
# XDG_RUNTIME_DIR (0700), XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_DATA_HOME;
# --wm adds openbox, --tray adds trayer at the bottom right
# (SESSION_TRAY_PANEL is its panel window, SESSION_TRAY_PID its process);
# --status-tray adds a D-Bus session bus of the session's own (exported as
# DBUS_SESSION_BUS_ADDRESS) and xfce4-panel at the bottom right with its
# status tray, a StatusNotifier host (SESSION_STATUS_PANEL is the panel's
# window, SESSION_STATUS_PANEL_PID its process; see status_icon_box).
# Sets SESSION_DIR (the temp dir) and installs the EXIT trap.
session_start() {
  local want_wm=0 want_tray=0 want_status_tray=0 screen=1280x1024 arg
  while (($#)); do
    arg=$1
    shift
    case $arg in
    --screen) screen=$1 && shift ;;
    --wm) want_wm=1 ;;
    --tray) want_tray=1 ;;
    --status-tray) want_status_tray=1 ;;
    *) fail "session_start: unknown option $arg" ;;
    esac
  done
  [[ -z $SESSION_DIR ]] || fail "session_start: a session is already running"
  local need
  for need in Xvfb xdotool xwininfo xprop; do
    command -v "$need" >/dev/null || fail "$need is not installed"
  done

  SESSION_DIR=$(mktemp -d "${TMPDIR:-/tmp}/brevant-desktop.XXXXXXXX") ||
    fail "cannot make a temp dir"
  trap _session_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  mkdir -p "$SESSION_DIR"/{logs,runtime,config,cache,data,bin,wm}
  chmod 700 "$SESSION_DIR/runtime"
  : "${ARTIFACT_DIR:=$SESSION_DIR/artifacts}"
  export ARTIFACT_DIR
  mkdir -p "$ARTIFACT_DIR"

  # Xvfb is the only process under `timeout`: should the test be killed
  # without running its trap, every X client still ends with the server.
  # -noreset keeps the server (and its selections) when the last client
  # leaves; -displayfd picks a free display, so tests can run side by side.
  timeout -k 5 "${SESSION_MAX_SECONDS:-600}" \
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
    3>"$SESSION_DIR/display" >"$SESSION_DIR/logs/xvfb.log" 2>&1 &
  session_track $!
  wait_until 10 _session_display_ready || fail "Xvfb did not report a display within 10s"
  SESSION_DISPLAY=:$(<"$SESSION_DIR/display")
  export DISPLAY=$SESSION_DISPLAY

  export XDG_RUNTIME_DIR=$SESSION_DIR/runtime
  export XDG_CONFIG_HOME=$SESSION_DIR/config
  export XDG_CACHE_HOME=$SESSION_DIR/cache
  export XDG_DATA_HOME=$SESSION_DIR/data
  export QT_QPA_PLATFORM=xcb
  # No session bus: Qt then uses the X tray protocol that trayer speaks.
  unset DBUS_SESSION_BUS_ADDRESS
  # Settings of the developer's own desktop that would change what Qt does
  # here: another display server, a session manager, scaling (positions
  # are checked in pixels), a theme plugin, a browser other than xdg-open.
  unset WAYLAND_DISPLAY SESSION_MANAGER XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
    DESKTOP_SESSION QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR \
    QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR \
    QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI BROWSER DEFAULT_BROWSER
  log "X server on $DISPLAY, session files in $SESSION_DIR"

  # The window manager and the tray host keep their own settings and caches
  # out of the folders the program under test writes to.
  if ((want_wm)); then
    command -v openbox >/dev/null || fail "openbox is not installed"
    XDG_CONFIG_HOME=$SESSION_DIR/wm/config XDG_CACHE_HOME=$SESSION_DIR/wm/cache \
      XDG_DATA_HOME=$SESSION_DIR/wm/data \
      session_spawn openbox openbox --sm-disable
    wait_until 10 _session_wm_ready || fail "openbox did not start within 10s"
    SESSION_WM_RUNNING=1
    log "openbox running, pid $SPAWNED_PID"
  fi
  if ((want_tray)); then
    command -v trayer >/dev/null || fail "trayer is not installed"
    XDG_CONFIG_HOME=$SESSION_DIR/wm/config XDG_CACHE_HOME=$SESSION_DIR/wm/cache \
      XDG_DATA_HOME=$SESSION_DIR/wm/data \
      session_spawn trayer trayer --edge bottom --align right --widthtype request \
      --height 32 --transparent false
    local trayer_pid=$SPAWNED_PID
    SESSION_TRAY_PID=$trayer_pid
    wait_until 10 _session_find_panel "$trayer_pid" ||
      fail "trayer showed no panel window within 10s"
    log "trayer running, pid $trayer_pid, panel window $SESSION_TRAY_PANEL"
  fi
  if ((want_status_tray)); then
    _session_start_status_tray
  fi
  # Every launch of a test goes to the fake opener, never to a real browser; a
  # test that wants another opener writes its own over it.
  fake_opener_install
}

# xfce4-panel reads its panels from xfconf, whose daemon the bus starts on
# demand with the bus's own environment: the bus runs with the folders the
# panel's settings are written to. One panel, 32 px high at the bottom
# right, holding only the status tray (systray), which hosts StatusNotifier
# items and is their watcher. No accessibility bus: nothing the bus starts
# outlives the session.
_session_start_status_tray() {
  local need
  for need in xfce4-panel dbus-daemon dbus-send; do
    command -v "$need" >/dev/null || fail "$need is not installed"
  done
  local channels=$SESSION_DIR/wm/config/xfce4/xfconf/xfce-perchannel-xml
  mkdir -p "$channels"
  cat >"$channels/xfce4-panel.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=10;x=1200;y=1000"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="length" type="uint" value="1"/>
      <property name="length-adjust" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
EOF
  XDG_CONFIG_HOME=$SESSION_DIR/wm/config XDG_CACHE_HOME=$SESSION_DIR/wm/cache \
    XDG_DATA_HOME=$SESSION_DIR/wm/data \
    NO_AT_BRIDGE=1 session_spawn dbus dbus-daemon --session --nofork --print-address=1
  _SESSION_BUS_OUT=$SPAWNED_OUT
  wait_until 10 _session_bus_ready || fail "dbus-daemon gave no address within 10s"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$_SESSION_BUS_OUT")
  export DBUS_SESSION_BUS_ADDRESS
  XDG_CONFIG_HOME=$SESSION_DIR/wm/config XDG_CACHE_HOME=$SESSION_DIR/wm/cache \
    XDG_DATA_HOME=$SESSION_DIR/wm/data \
    NO_AT_BRIDGE=1 session_spawn xfce4-panel xfce4-panel --disable-wm-check
  SESSION_STATUS_PANEL_PID=$SPAWNED_PID
  wait_until 15 _session_find_status_panel ||
    fail "xfce4-panel showed no panel with a StatusNotifier host within 15s"
  log "xfce4-panel running, pid $SESSION_STATUS_PANEL_PID, panel window $SESSION_STATUS_PANEL"
}

_session_bus_ready() {
  [[ -s $_SESSION_BUS_OUT ]]
}

_session_find_status_panel() {
  _session_alive "$SESSION_STATUS_PANEL_PID" || fail "xfce4-panel exited early"
  SESSION_STATUS_PANEL=$(xdotool search --onlyvisible --classname '^xfce4-panel$' 2>/dev/null |
    head -n 1) && [[ -n $SESSION_STATUS_PANEL ]] || return 1
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher \
    /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
    string:org.kde.StatusNotifierWatcher string:IsStatusNotifierHostRegistered 2>/dev/null |
    grep -q 'boolean true'
}

# The status tray's window in the panel once it holds an item: the window of
# the panel's plugin process, wider than the 1 px it has while empty.
_session_status_icon_now() {
  local line id w h x y
  _SESSION_ICON=""
  while read -r line; do
    [[ $line =~ ^(0x[0-9a-fA-F]+)\ .*\(\"wrapper-2.0\"\ .*\ +([0-9]+)x([0-9]+)[-+][0-9-]+[-+][0-9-]+\ +\+(-?[0-9]+)\+(-?[0-9]+)$ ]] ||
      continue
    id=${BASH_REMATCH[1]} w=${BASH_REMATCH[2]} h=${BASH_REMATCH[3]}
    x=${BASH_REMATCH[4]} y=${BASH_REMATCH[5]}
    ((w >= 16 && h >= 16)) || continue
    _SESSION_ICON="$id $x $y $w $h"
    break
  done < <(xwininfo -tree -id "$SESSION_STATUS_PANEL" 2>/dev/null | sed -E 's/^ +//')
  [[ -n $_SESSION_ICON ]]
}

# The status icon, once its place holds still from one poll to the next.
_session_find_status_icon() {
  _session_status_icon_now && _session_steady "$_SESSION_ICON"
}

# status_icon_box [TIMEOUT]: prints "X Y W H" of the status tray's items in
# root coordinates (the one icon, when only the program has one), waiting up
# to TIMEOUT seconds (default 10) for an item to appear.
status_icon_box() {
  [[ -n $SESSION_STATUS_PANEL ]] ||
    fail "status_icon_box: no status tray (use session_start --status-tray)"
  _SESSION_LAST_SEEN=""
  wait_until "${1:-10}" _session_find_status_icon ||
    fail "no item in xfce4-panel's status tray within ${1:-10}s"
  printf '%s\n' "${_SESSION_ICON#* }"
}

# status_tray_empty: whether the status tray holds no item.
status_tray_empty() {
  ! _session_status_icon_now
}

# --- windows -------------------------------------------------------------

# Window ids (decimal) inside the tray panel: embedded icons, which share
# the program's PID with its real windows.
_session_tray_windows() {
  [[ -n $SESSION_TRAY_PANEL ]] || return 0
  local id
  xwininfo -tree -id "$SESSION_TRAY_PANEL" 2>/dev/null |
    sed -nE 's/^ +(0x[0-9a-fA-F]+) .*/\1/p' |
    while read -r id; do printf '%d\n' "$id"; done
}

_session_find_window() {
  local pid=$1 ids tray id
  ids=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null) || return 1
  tray=$(_session_tray_windows)
  for id in $ids; do
    if ! grep -qxF -- "$id" <<<"$tray"; then
      _SESSION_FOUND=$id
      return 0
    fi
  done
  return 1
}

# wait_for_window PID [TIMEOUT]: prints the id of a visible window of the
# process (the first one xdotool lists, tray icons left out), waiting up to
# TIMEOUT seconds (default 10).
wait_for_window() {
  local pid=$1 limit=${2:-10}
  _SESSION_FOUND=""
  wait_until "$limit" _session_find_window "$pid" ||
    fail "no visible window of pid $pid within ${limit}s"
  printf '%s\n' "$_SESSION_FOUND"
}

# window_geometry WID: prints "X Y W H", the window's inside (without any
# frame of the window manager) in root coordinates.
window_geometry() {
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) || fail "no window $1"
  awk '
    /Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF }
    /^ *Height:/ { h = $NF }
    END { if (w == "") exit 1; print x, y, w, h }' <<<"$info" ||
    fail "cannot read the geometry of window $1"
}

# Sets _SESSION_ICON to "ID X Y W H" for the first icon embedded in the
# panel (of process $1 if given).
_session_icon_now() {
  local want_pid=$1 line id x y w h pid
  _SESSION_ICON=""
  while read -r line; do
    # 0x60000d "name": ("res" "class")  22x30+0+0  +1257+993
    [[ $line =~ ^(0x[0-9a-fA-F]+)\ .*:\ \(\".*\"\)\ +([0-9]+)x([0-9]+)[-+][0-9-]+[-+][0-9-]+\ +\+(-?[0-9]+)\+(-?[0-9]+)$ ]] ||
      continue
    id=${BASH_REMATCH[1]} w=${BASH_REMATCH[2]} h=${BASH_REMATCH[3]}
    x=${BASH_REMATCH[4]} y=${BASH_REMATCH[5]}
    ((w >= 4 && h >= 4)) || continue
    if [[ -n $want_pid ]]; then
      pid=$(xprop -id "$id" _NET_WM_PID 2>/dev/null | sed -nE 's/.* = ([0-9]+)$/\1/p')
      [[ $pid == "$want_pid" ]] || continue
    fi
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    _SESSION_ICON="$id $x $y $w $h"
    break
  done < <(xwininfo -tree -id "$SESSION_TRAY_PANEL" 2>/dev/null | sed -E 's/^ +//')
  [[ -n $_SESSION_ICON ]]
}

# The same, once the icon's place holds still from one poll to the next (it
# moves while the panel makes room for it).
_session_find_icon() {
  _session_icon_now "$1" && _session_steady "$_SESSION_ICON"
}

# tray_icon_centre [--pid PID] [--timeout S]: prints "X Y", the centre in
# root coordinates of the first icon embedded in trayer's panel (of that
# process with --pid), waiting up to S seconds (default 10).
tray_icon_centre() {
  local want_pid="" limit=10
  while (($#)); do
    case $1 in
    --pid) want_pid=$2; shift 2 ;;
    --timeout) limit=$2; shift 2 ;;
    *) fail "tray_icon_centre: unknown argument $1" ;;
    esac
  done
  [[ -n $SESSION_TRAY_PANEL ]] || fail "tray_icon_centre: no tray host (use session_start --tray)"
  _SESSION_LAST_SEEN=""
  if ! wait_until "$limit" _session_find_icon "$want_pid"; then
    fail "no tray icon${want_pid:+ of pid $want_pid} embedded in trayer's panel within ${limit}s"
  fi
  local _id x y w h
  read -r _id x y w h <<<"$_SESSION_ICON"
  printf '%d %d\n' $((x + w / 2)) $((y + h / 2))
}

# --- pointer gestures ----------------------------------------------------

# The pauses inside a pointer gesture are the one fixed wait of the desktop
# steps, and they are kept here alone: between a press, its moves and the
# release, what is on the other side (a drag source past its threshold, a
# window manager's or wine's move loop, a drop target answering XDND
# positions) shows no sign that it has taken a motion, and a motion sent
# before it has is folded into the next one or lost. Everything a gesture
# leads to is waited for afterwards, by its outcome.
GESTURE_STEP=0.2  # between the press and each move
GESTURE_HOVER=0.3 # over the last point, before the release

# press_drag [--button B] [--held B2] [--key KEY] [--step S] [--hover S]
#            [--again] X0 Y0 X1 Y1 ... XN YN:
# presses B (default 1) at X0 Y0, moves through the points and releases it at
# the last. --held presses B2 first and lets it go last; --key holds a key
# (alt: the window manager's move) the whole time; --again moves one pixel
# further at the end and hovers once more (a busy drop target is asked again).
press_drag() {
  local button=1 held="" key="" step=$GESTURE_STEP hover=$GESTURE_HOVER again=0
  while [[ ${1:-} == --* ]]; do
    case $1 in
    --button) button=$2; shift 2 ;;
    --held) held=$2; shift 2 ;;
    --key) key=$2; shift 2 ;;
    --step) step=$2; shift 2 ;;
    --hover) hover=$2; shift 2 ;;
    --again) again=1; shift ;;
    *) fail "press_drag: unknown option $1" ;;
    esac
  done
  (($# >= 4 && $# % 2 == 0)) || fail "press_drag: needs two points or more, got: $*"
  local -a cmd=(mousemove "$1" "$2")
  [[ -z $key ]] || cmd+=(keydown "$key" sleep "$step")
  [[ -z $held ]] || cmd+=(mousedown "$held" sleep "$step")
  cmd+=(mousedown "$button")
  shift 2
  local x y
  while (($#)); do
    x=$1 y=$2
    shift 2
    cmd+=(sleep "$step" mousemove "$x" "$y")
  done
  cmd+=(sleep "$hover")
  ((again)) && cmd+=(mousemove "$((x + 1))" "$y" sleep "$hover")
  cmd+=(mouseup "$button")
  [[ -z $held ]] || cmd+=(mouseup "$held")
  [[ -z $key ]] || cmd+=(sleep "$step" keyup "$key")
  xdotool "${cmd[@]}"
}

# press_hold X0 Y0 X1 Y1: presses the left button at X0 Y0 and moves to X1 Y1,
# paced as press_drag, holding it; release_at ends the gesture.
press_hold() {
  xdotool mousemove "$1" "$2" mousedown 1 sleep "$GESTURE_STEP" mousemove "$3" "$4"
}

# press_two X Y FIRST SECOND: presses button FIRST at X Y, then SECOND, and
# holds both (xdotool mouseup lets them go).
press_two() {
  xdotool mousemove "$1" "$2" mousedown "$3" sleep "$GESTURE_STEP" mousedown "$4"
}

# hover_path X0 Y0 X1 Y1 ...: moves the pointer through the points, paced as a
# drag, no button pressed (a window sees the pointer enter and rest).
hover_path() {
  local -a cmd=(mousemove "$1" "$2")
  shift 2
  while (($#)); do
    cmd+=(sleep "$GESTURE_STEP" mousemove "$1" "$2")
    shift 2
  done
  xdotool "${cmd[@]}"
}

# release_at X Y: moves the held pointer to X Y and lets the left button go there.
release_at() {
  xdotool sleep "$GESTURE_STEP" mousemove "$1" "$2" sleep "$GESTURE_HOVER" mouseup 1
}

# --- drag and drop -------------------------------------------------------

# drag_text_to X Y MODE [ARG...] [DRAGSOURCE-OPTION...]: drags from a fresh
# dragsource window to root position X Y and drops there. MODE and its
# values: text TEXT, text-file PATH, uri URL, moz-url URL, file PATH,
# offer MIME TEXT, image (none); further options go to dragsource as they
# are (--title T for moz-url, --file P2 for more files, --offer M T for
# more types, --actions copy, ...). Linux limits one argument to 128 KiB:
# pass longer texts with text-file. The source window (120x60) goes on the
# half of the screen away from X, at y 480, or at DRAG_SOURCE_POS="X Y"
# when set (keep it clear of the program's windows, which may be on top).
# Sets DRAG_RESULT to the action the source was told (copy, move, link, or
# ignore when the target refused) and DRAG_LOG to the source's stdout (it
# lists the types the target asked for on the XDND path).
# Fails when the drag does not end within 10 s, or when a target that took
# the drop does not confirm it (XdndFinished) within 10 s: the source stays
# alive until then, since the target fetches the data from it meanwhile.
drag_text_to() {
  local tx=$1 ty=$2 mode=$3
  shift 3
  local -a args=(--"$mode")
  case $mode in
  image) ;;
  text | text-file | uri | moz-url | file)
    (($# >= 1)) || fail "drag_text_to: $mode needs a value"
    args+=("$1")
    shift
    ;;
  offer)
    (($# >= 2)) || fail "drag_text_to: offer needs a type and a text"
    args+=("$1" "$2")
    shift 2
    ;;
  *) fail "drag_text_to: unknown mode $mode" ;;
  esac
  args+=("$@")
  local sx=1040 sy=480
  ((tx >= 640)) && sx=120
  [[ -z ${DRAG_SOURCE_POS:-} ]] || read -r sx sy <<<"$DRAG_SOURCE_POS"
  local bin out
  bin=$(tool dragsource) || exit 1
  session_spawn dragsource "$bin" --x "$sx" --y "$sy" "${args[@]}"
  local pid=$SPAWNED_PID
  out=$SPAWNED_OUT
  DRAG_LOG=$out
  wait_for_line "$out" '^ready$' 10
  local wid geometry gx gy gw gh
  wid=$(wait_for_window "$pid" 10) || exit 1
  geometry=$(window_geometry "$wid") || exit 1
  read -r gx gy gw gh <<<"$geometry"
  local x0=$((gx + gw / 2)) y0=$((gy + gh / 2))
  local mx=$(((x0 + tx) / 2)) my=$(((y0 + ty) / 2))
  log "drag $mode from $x0,$y0 via $mx,$my to $tx,$ty"
  # Without the pauses the target never sees the position or the drop. A last
  # small move over the target asks it again whether it takes the drop: a busy
  # target (a sanitized build on a loaded machine) may not have answered the first.
  # (DRAG_ASK_AGAIN=0 drags with one hover only, as the wine tests do.)
  local again=()
  [[ ${DRAG_ASK_AGAIN:-1} == 1 ]] && again=(--again)
  press_drag --step 0.1 "${again[@]}" "$x0" "$y0" "$mx" "$my" "$tx" "$ty"
  if ! wait_until 10 _session_line_in "$out" '^dropped '; then
    session_stop "$pid"
    fail "the drag from dragsource did not end within 10s"
  fi
  DRAG_RESULT=$(sed -n 's/^dropped //p' "$out" | tail -n 1)
  if [[ $DRAG_RESULT != ignore ]] && ! wait_until 10 _session_line_in "$out" '^finished '; then
    session_stop "$pid"
    fail "the drop target took the drop ($DRAG_RESULT) but did not finish it within 10s"
  fi
  session_stop "$pid"
  log "drag ended: $DRAG_RESULT"
}

# --- screenshots ---------------------------------------------------------

# take_screenshot NAME: saves the whole screen as $ARTIFACT_DIR/NAME.png.
take_screenshot() {
  local bin path=$ARTIFACT_DIR/$1.png
  bin=$(tool screenshot) || exit 1
  mkdir -p "$ARTIFACT_DIR"
  timeout 20 "$bin" "$path" || fail "screenshot $path failed"
  log "screenshot $path"
}

# --- opener --------------------------------------------------------------

# fake_opener_install: puts a fake xdg-open first on PATH (session_start does,
# and a test may again to empty the log). Each call appends one record to
# $FAKE_OPENER_LOG (default $SESSION_DIR/opener.log): the number of
# arguments, then each argument, every field ended by a NUL. It opens nothing
# and exits 0. wine's browser bridge (winebrowser) runs it too: the wine
# prefixes of the tests name xdg-open as their only browser and mailer.
fake_opener_install() {
  [[ -n $SESSION_DIR ]] || fail "fake_opener_install: no session"
  : "${FAKE_OPENER_LOG:=$SESSION_DIR/opener.log}"
  export FAKE_OPENER_LOG
  : >"$FAKE_OPENER_LOG"
  cat >"$SESSION_DIR/bin/xdg-open" <<'EOF'
#!/bin/sh
# Stand-in for xdg-open in desktop tests: records the call, opens nothing.
{
  printf '%d\0' "$#"
  for arg in "$@"; do printf '%s\0' "$arg"; done
} >>"${FAKE_OPENER_LOG:?}"
exit 0
EOF
  chmod +x "$SESSION_DIR/bin/xdg-open"
  case ":$PATH:" in
  *":$SESSION_DIR/bin:"*) ;;
  *) export PATH=$SESSION_DIR/bin:$PATH ;;
  esac
}

# Reads the record file into _SESSION_CALLS: one element per call, holding
# the arguments quoted with %q and separated by spaces.
_session_read_opener() {
  local -a fields=()
  local i=0 n k call
  _SESSION_CALLS=()
  [[ -s ${FAKE_OPENER_LOG:-} ]] || return 0
  mapfile -d '' fields <"$FAKE_OPENER_LOG"
  while ((i < ${#fields[@]})); do
    n=${fields[i]}
    [[ $n =~ ^[0-9]+$ ]] || fail "damaged opener record at field $i of $FAKE_OPENER_LOG"
    call=""
    for ((k = 1; k <= n; k++)); do
      call+=$(printf '%q ' "${fields[i + k]-}")
    done
    _SESSION_CALLS+=("$call")
    i=$((i + n + 1))
  done
}

# fake_opener_count: prints how many times xdg-open was called.
fake_opener_count() {
  _session_read_opener
  printf '%d\n' "${#_SESSION_CALLS[@]}"
}

# wait_for_opener_calls N [TIMEOUT]: waits up to TIMEOUT seconds (default 5)
# until xdg-open has been called N times or more.
_session_opener_calls_reach() { (($(fake_opener_count) >= $1)); }
wait_for_opener_calls() {
  wait_until "${2:-5}" _session_opener_calls_reach "$1" ||
    fail "xdg-open was called $(fake_opener_count) times within ${2:-5}s, not $1"
}

# fake_opener_arg CALL [INDEX]: prints argument INDEX (default 1) of call
# number CALL (from 1) exactly, without a newline added; fails if absent.
fake_opener_arg() {
  local call=$1 index=${2:-1}
  _session_read_opener
  ((call >= 1 && call <= ${#_SESSION_CALLS[@]})) ||
    fail "xdg-open was called ${#_SESSION_CALLS[@]} times, no call $call"
  local -a args
  eval "args=(${_SESSION_CALLS[call - 1]})"
  ((index >= 1 && index <= ${#args[@]})) ||
    fail "call $call of xdg-open had ${#args[@]} arguments, no argument $index"
  printf '%s' "${args[index - 1]}"
}

# --- clipboard -----------------------------------------------------------

_session_clip_is() {
  timeout 2 xclip -selection clipboard -o >"$SESSION_DIR/clip.now" 2>/dev/null &&
    cmp -s "$SESSION_DIR/clip.now" "$SESSION_DIR/clip.want"
}

# clip_set TEXT: makes TEXT the clipboard contents (an xclip process owns it
# until something else takes the clipboard); returns once it can be read.
clip_set() {
  command -v xclip >/dev/null || fail "xclip is not installed"
  printf '%s' "$1" >"$SESSION_DIR/clip.want"
  session_spawn xclip xclip -selection clipboard -i -quiet "$SESSION_DIR/clip.want"
  wait_until 5 _session_clip_is || fail "clip_set: the clipboard did not take the text within 5s"
}

# clip_get: prints the clipboard contents exactly; fails when nothing owns
# the clipboard or it holds no text.
clip_get() {
  timeout 5 xclip -selection clipboard -o || fail "clip_get: the clipboard holds no text"
}
