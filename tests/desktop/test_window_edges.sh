#!/usr/bin/env bash
# Resizing the launchbar by its border; a tray that starts after Brevant; no
# display at all.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

# Without any graphical session: one clear line and a non-zero status.
set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$BREVANT_BIN" 2>&1)
status=$?
set -e
[[ $status -ne 0 ]] || fail "started without a display"
expect_eq "one line" 1 "$(wc -l <<<"$out")"
grep -q "xvfb-run" <<<"$out" || fail "no hint about xvfb-run: $out"
set +e
out=$(DISPLAY=:4242 WAYLAND_DISPLAY=wayland-0 "$BREVANT_BIN" 2>&1)
status=$?
set -e
expect_eq "status for a display that does not exist" 2 "$status"
expect_eq "one line for a missing display" 1 "$(wc -l <<<"$out")"
log "ok: without a display: $out"
# A desktop platform that is not there: one line and status 2, no abort.
set +e
out=$(DISPLAY=:4242 QT_QPA_PLATFORM=nosuchplatform "$BREVANT_BIN" 2>&1)
status=$?
set -e
expect_eq "status for a missing platform" 2 "$status"
expect_eq "one line for a missing platform" 1 "$(wc -l <<<"$out")"
grep -q "QT_QPA_PLATFORM" <<<"$out" || fail "the line does not name QT_QPA_PLATFORM: $out"

# A session whose tray host starts only after Brevant.
session_start --wm
write_store $'[Settings]\n0=|example.com\nBgCol=65280\n'
start_bar
holds_for 0.5 _session_alive "$BREVANT_PID" || fail "Brevant ended without a tray"
session_spawn trayer trayer --edge bottom --align right --widthtype request --height 32 --transparent false
wait_until 10 _session_find_panel "$SPAWNED_PID" || fail "no tray panel"
tray_icon_centre --pid "$BREVANT_PID" --timeout 10 >/dev/null
log "ok: the icon appeared when the tray started"

# Drag the right border out by 80 pixels and the bottom border up by 100:
# the list follows the window's new size.
read -r x y w h <<<"$(window_geometry "$BAR_WINDOW")"
press_drag $((x + w - 2)) $((y + 150)) $((x + w + 40)) $((y + 150)) $((x + w + 78)) $((y + 150))
press_drag $((x + 60)) $((y + h - 2)) $((x + 60)) $((y + h - 50)) $((x + 60)) $((y + h - 102))
expect_geometry "resized" "$BAR_WINDOW" "$x $y $((w + 80)) $((h - 100))"
read -r nx ny nw nh <<<"$(window_geometry "$BAR_WINDOW")"
expect_pixel "list reaches the new right edge" $((nx + nw - 8)) $((ny + 100)) "#00ff00"
expect_pixel "list reaches the new bottom" $((nx + 60)) $((ny + nh - 8)) "#00ff00"
take_screenshot resized
