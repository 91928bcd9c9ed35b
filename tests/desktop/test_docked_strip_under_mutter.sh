#!/usr/bin/env bash
# The docked strip under a real Wayland compositor's XWayland: GNOME's Mutter,
# headless, with one virtual monitor. Mutter offers no layer surfaces: Brevant,
# started with its Wayland socket named, runs through XWayland. Docked, the strip stays at the top of the
# screen and the work area that Mutter publishes for X11 windows shrinks by its
# band; undocked, the band is free again. Skips (77) where Mutter, its session
# bus or Xwayland is not installed.
#
# Mutter refuses to run as root: as root the test runs Mutter and Brevant as a
# user of its own (made when missing), in a mount and network namespace of its
# own, so that Mutter's X display, which it picks as the first free number, is
# seen by no X client of another test running beside this one (and theirs not
# here); the lock files in /tmp are still shared, so display numbers never clash.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

skip() {
  printf '[desktop] SKIP: %s\n' "$*" >&2
  exit 77
}
for need in mutter dbus-run-session Xwayland; do
  command -v "$need" >/dev/null || skip "$need is not installed (Debian: mutter, dbus-daemon, xwayland)"
done
for need in xdotool xprop xwininfo; do
  command -v "$need" >/dev/null || fail "$need is not installed"
done
[[ -n ${BREVANT_BIN:-} && -x ${BREVANT_BIN:-} ]] || fail "BREVANT_BIN is not set to an executable"

user=$(id -un)
if ((EUID == 0)); then
  user=brevant-wl
  if ! id "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" ||
      skip "Mutter will not run as root, and no user could be made to run it"
  fi
  if [[ -z ${BREVANT_MUTTER_NAMESPACE:-} ]]; then
    if unshare --mount --net --propagation private true 2>/dev/null; then
      BREVANT_MUTTER_NAMESPACE=1 exec unshare --mount --net --propagation private bash "$0" "$@"
    fi
    log "no namespace of its own (unshare failed): Mutter's display is shared"
  else
    # X sockets of this namespace only (the abstract ones are the network namespace's).
    mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
  fi
fi
as_user() {
  if ((EUID == 0)); then runuser -u "$user" -- "$@"; else "$@"; fi
}

# The session's folder, readable by that user: Brevant's copy, its settings, the
# compositor's runtime folder.
SESSION_DIR=$(mktemp -d "${TMPDIR:-/tmp}/brevant-mutter.XXXXXXXX")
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
((EUID != 0)) || chown -R "$user:" "$SESSION_DIR"/{runtime,home,config,cache,data}
runtime=$SESSION_DIR/runtime

# Every process of this run carries its runtime folder: Mutter, its Xwayland and
# session bus, Brevant. They end with the test, and the lock files of the X
# displays that Mutter leaves when it is killed go too.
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
  local n lock pid
  for n in $(sed -nE 's/.*Using public X11 display :([0-9]+), \(using :([0-9]+) .*/\1 \2/p' \
    "$SESSION_DIR/logs/mutter.err" "$SESSION_DIR/logs/mutter.out" 2>/dev/null); do
    lock=/tmp/.X$n-lock
    [[ -f $lock && $(stat -c %U "$lock") == "$user" ]] || continue
    pid=$(tr -d ' \n' <"$lock")
    [[ -n $pid && ! -e /proc/$pid ]] && rm -f "$lock" && log "removed the stale $lock"
  done
  return 0
}
session_on_exit end_our_processes

# The compositor, as that user, with nothing of this shell's desktop.
clean_env=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$SESSION_DIR/home"
  XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$SESSION_DIR/config"
  XDG_CACHE_HOME="$SESSION_DIR/cache" XDG_DATA_HOME="$SESSION_DIR/data" LANG=C.UTF-8)
session_spawn mutter as_user "${clean_env[@]}" dbus-run-session -- \
  mutter --headless --wayland --virtual-monitor 1280x1024
mutter_pid=$SPAWNED_PID
mutter_log=$SPAWNED_ERR
display_known() {
  _session_alive "$mutter_pid" || fail "mutter ended: $(tail -n 5 "$mutter_log")"
  grep -qE 'Using public X11 display :[0-9]+' "$mutter_log" "$SPAWNED_OUT"
}
wait_until 30 display_known || fail "mutter named no X11 display within 30s"
display=:$(cat "$mutter_log" "$SPAWNED_OUT" | sed -nE 's/.*Using public X11 display :([0-9]+).*/\1/p' | head -n 1)
export DISPLAY=$display
authority_known() { compgen -G "$runtime/.mutter-Xwaylandauth.*" >/dev/null; }
wait_until 10 authority_known || fail "mutter wrote no X authority in its runtime folder"
XAUTHORITY=$(compgen -G "$runtime/.mutter-Xwaylandauth.*" | head -n 1)
export XAUTHORITY
# The work area of each workspace, one "x y width height" a line.
workareas() {
  xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/^_NET_WORKAREA(CARDINAL) = //p' | tr -d ' ' |
    tr ',' '\n' | paste -d ' ' - - - -
}
# The work area when every workspace has the same one.
workarea() { workareas | sort -u | awk 'END { if (NR == 1) print }'; }
has_workarea() { [[ -n $(workarea) ]]; }
wait_until 30 has_workarea || fail "no _NET_WORKAREA on $DISPLAY within 30s"
log "mutter $(mutter --version | head -n 1 | awk '{print $2}') on X11 display $DISPLAY," \
  "$(workareas | wc -l) workspaces, work areas $(workareas | tr '\n' ' ')"
expect_eq "every workspace's work area before docking" "0 0 1280 1024" "$(workarea)"

# Brevant, as that user, in Mutter's session: its Wayland socket too, which offers
# no layer surfaces, so Brevant picks XWayland by itself.
wayland_socket=$(compgen -G "$runtime/wayland-[0-9]" | head -n 1)
[[ -n $wayland_socket ]] || fail "mutter made no Wayland socket in its runtime folder"
session_spawn brevant as_user "${clean_env[@]}" DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" \
  WAYLAND_DISPLAY="${wayland_socket##*/}" "$BREVANT_BIN"
BREVANT_PID=$SPAWNED_PID
bar_shown() {
  local pid
  for pid in $(our_processes); do
    [[ $(readlink "/proc/$pid/exe") == "$BREVANT_BIN" ]] || continue
    BAR_WINDOW=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    [[ -n $BAR_WINDOW ]] && return 0
  done
  return 1
}
wait_until 30 bar_shown || fail "Brevant showed no window on $DISPLAY within 30s"
wait_settled "$BAR_WINDOW"
log "the bar: window $BAR_WINDOW at $(window_geometry "$BAR_WINDOW")"

# Docked by dragging "Move " to the top edge.
press_drag 100 122 100 80 100 10
expect_geometry "docked" "$BAR_WINDOW" "0 0 1267 53" 5
shrunk() { [[ $(workarea) == "0 53 1280 971" ]]; }
wait_until 5 shrunk || fail "mutter's work areas did not shrink by the band: $(workareas | tr '\n' ' ')"
log "ok: every workspace's work area is $(workarea)"
# It stays there: Mutter does not push the strip out of its own band.
holds_for 2 _geometry_is "$BAR_WINDOW" "0 0 1267 53" || true
expect_eq "the docked strip, a while later" "0 0 1267 53" "$(window_geometry "$BAR_WINDOW")"
expect_eq "the work area, a while later" "0 53 1280 971" "$(workarea)"

# Undocked: the band is free again.
press_drag 1200 8 1200 100 1200 308
expect_geometry "undocked" "$BAR_WINDOW" "0 300 127 318" 5
whole() { [[ $(workarea) == "0 0 1280 1024" ]]; }
wait_until 5 whole || fail "the band was not given back: $(workarea)"
log "ok: undocked, mutter's work area is $(workarea) again"
log "PASS"
