#!/usr/bin/env bash
# On sway, where layer surfaces are offered, but without Qt's Wayland platform
# (Debian's qt6-wayland not installed: a qt.conf beside Brevant's copy names a
# plugin folder without it): Brevant says on standard error that it runs through
# XWayland, and does; sway places its window as it places any. Without XWayland
# either, one line and status 2. The session: lib/sway.sh. Skips (77) where
# sway, grim or Xwayland is not installed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"
source "$here/lib/sway.sh"

sway_session_start --xwayland

# Qt's plugins, less its Wayland platforms.
xcb_plugin=$(find /usr/lib /usr/local/lib -path '*/qt6/plugins/platforms/libqxcb.so' 2>/dev/null |
  head -n 1)
[[ -n $xcb_plugin ]] || fail "Qt's xcb platform plugin was not found"
qt_plugins=$(dirname "$(dirname "$xcb_plugin")")
mkdir -p "$SESSION_DIR/qt-plugins/platforms"
for dir in "$qt_plugins"/*; do
  [[ ${dir##*/} == platforms ]] || ln -s "$dir" "$SESSION_DIR/qt-plugins/"
done
ln -s "$xcb_plugin" "$SESSION_DIR/qt-plugins/platforms/"
printf '[Paths]\nPlugins=%s\n' "$SESSION_DIR/qt-plugins" >"$SESSION_DIR/bin/qt.conf"

# Without an X display as well: one line, status 2.
set +e
out=$(on_sway "$BREVANT_BIN" 2>&1)
status=$?
set -e
expect_eq "status without Qt's Wayland platform and X display" 2 "$status"
expect_eq "one line without Qt's Wayland platform and X display" 1 "$(wc -l <<<"$out")"
grep -q "qt6-wayland" <<<"$out" || fail "the line does not name what is missing: $out"
log "ok: $out"

# With sway's XWayland: a line on standard error, and the window through XWayland.
session_spawn brevant on_sway DISPLAY="$SWAY_X_DISPLAY" "$BREVANT_BIN"
BREVANT_PID=$SPAWNED_PID
wait_for_line "$SPAWNED_ERR" 'running through XWayland' 10
log "ok: $(cat "$SPAWNED_ERR")"
expect_eq "lines on standard error" 1 "$(wc -l <"$SPAWNED_ERR")"
# sway places the X11 window itself: floating in the middle, not at 0,113.
wait_until 10 drawn 640 512 || fail "no window of Brevant's drawn through XWayland"
screenshot through_xwayland
_session_alive "$BREVANT_PID" || fail "Brevant ended"
log "PASS"
