#!/usr/bin/env bash
# On a StatusNotifier tray (xfce4-panel's status tray, on a D-Bus session bus
# of the test's own) the bolt acts as on an XEmbed tray: drawn at the panel's
# size, the bar's tip, a left press shows the mini window in place of the
# bar, a right press hides both and leaves neither the panel's menu nor any
# other open; Exit takes the icon away. xfce4-panel keeps the right press
# for its own menu unless the icon has a menu of its own, and never sends
# the press to the icon: the icon has one, never shown.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
for need in xfce4-panel dbus-daemon dbus-send; do
  if ! command -v "$need" >/dev/null; then
    echo "skipped: $need is not installed (scripts/deps.sh: STATUS_TRAY_TEST_PACKAGES)"
    exit 77
  fi
done
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm --status-tray
write_store $'[Settings]\n0=|example.com\n'
start_bar
box=$(status_icon_box 10)
read -r x y w h <<<"$box"
cx=$((x + w / 2)) cy=$((y + h / 2))

# The bolt, drawn by the panel: yellow inside the icon's box.
bolt_drawn() { [[ $(pixel_at "$cx" "$cy") == "#ffff00" ]] || [[ $(pixel_at "$((cx - 1))" "$((cy + 1))") == "#ffff00" ]]; }
wait_until 5 bolt_drawn || fail "no yellow bolt in the status tray at $cx,$cy: $(pixel_at "$cx" "$cy")"
take_screenshot status_tray

# The tip the panel shows is the icon's.
tip=$(dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
  org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
  string:RegisteredStatusNotifierItems | sed -nE 's/.*string "([^"]+)".*/\1/p' | head -n 1)
[[ -n $tip ]] || fail "no item registered with the watcher"
service=${tip%%/*} path=/${tip#*/}
[[ $tip == */* ]] || path=/StatusNotifierItem
expect_eq "the item's tip" "Left to restore, Right to minimize" \
  "$(dbus-send --session --print-reply --dest="$service" "$path" org.freedesktop.DBus.Properties.Get \
    string:org.kde.StatusNotifierItem string:ToolTip | sed -nE 's/^ *string "(.+)"$/\1/p' | tail -n 1)"

# The icon at the sizes panels draw at, so that each panel takes one made for its size.
sizes=$(dbus-send --session --print-reply --dest="$service" "$path" org.freedesktop.DBus.Properties.Get \
  string:org.kde.StatusNotifierItem string:IconPixmap | awk '/int32/ { print $2 }' | paste -sd' ' -)
for size in 16 22 24 32 48 64; do
  [[ " $sizes " == *" $size $size "* ]] || fail "the icon is not offered at ${size}x${size}: sizes $sizes"
done
log "ok: the icon is offered at the sizes $sizes"

mini_shown() {
  local win
  for win in $(shown_windows "$BREVANT_PID"); do
    [[ $(window_geometry "$win") == "0 0 46 32" ]] && return 0
  done
  return 1
}
bar_hidden() { xwininfo -id "$BAR_WINDOW" | grep -q IsUnMapped; }
none_shown() { [[ -z $(shown_windows "$BREVANT_PID") ]]; }
# A menu of the panel or of its tray: an override-redirect window on the
# screen above the panel (the tray's own tip aside, which has no
# pointer grab and goes with the pointer; the test moves the pointer away).
panel_menu() {
  local pid win
  for pid in "$SESSION_STATUS_PANEL_PID" $(pgrep -P "$SESSION_STATUS_PANEL_PID"); do
    for win in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      xwininfo -id "$win" | grep -q 'Override Redirect State: yes' || continue
      read -r _ wy _ _ <<<"$(window_geometry "$win")"
      ((wy >= 0)) && printf '%s %s\n' "$win" "$(window_geometry "$win")" && return 0
    done
  done
  return 1
}

xdotool mousemove "$cx" "$cy" click 1
wait_until 5 mini_shown || fail "left press: no mini window"
wait_until 5 bar_hidden || fail "left press: the bar is still shown"
log "ok: a left press shows the mini window in place of the bar"

xdotool mousemove "$cx" "$cy" click 3 mousemove 300 300
wait_until 5 none_shown || fail "right press: still shown: $(shown_windows "$BREVANT_PID")"
log "ok: a right press hides everything but the icon"
# What the panel would show (its own menu, or the icon's menu drawn empty)
# would be there by now: the program heard the press after the panel drew it.
no_menu() { ! panel_menu >/dev/null; }
wait_until 5 no_menu || fail "right press: a menu of the panel is open: $(panel_menu)"
log "ok: no menu of the panel is left open"
box=$(status_icon_box 10)
read -r x y w h <<<"$box"
cx=$((x + w / 2)) cy=$((y + h / 2))
take_screenshot after_right_press

# The next left press reaches the program at once (no menu took it).
xdotool mousemove "$cx" "$cy" click 1
wait_until 5 mini_shown || fail "left press after the right one: no mini window"
log "ok: the left press after the right one shows the mini window"

# Back to the bar, then Exit: the icon goes.
double_click 18 16
wait_until 5 is_viewable "$BAR_WINDOW" || fail "the bar did not come back"
exit_brevant
wait_until 5 status_tray_empty || fail "the icon is still in the status tray"
log "ok: the icon is gone"
