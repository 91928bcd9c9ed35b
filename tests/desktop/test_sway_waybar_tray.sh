#!/usr/bin/env bash
# Brevant's icon in waybar's tray (a StatusNotifier host and watcher) on headless
# sway, with a session bus of the test's own: the bolt shows; a left press on it
# shows the mini window in place of the bar; a right press hides everything but
# the icon; once waybar's own menu is closed, a left press brings the mini window back. The session: lib/sway.sh.
# Skips (77) where sway, grim or waybar is not installed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"
source "$here/lib/sway.sh"

command -v waybar >/dev/null || sway_skip "waybar is not installed (Debian: waybar)"
sway_session_start --bus

# waybar at the bottom of the output, with its tray alone: 30 pixels high.
mkdir -p "$SESSION_DIR/waybar"
cat >"$SESSION_DIR/waybar/config" <<'EOF'
{ "layer": "top", "position": "bottom", "height": 30,
  "modules-left": [], "modules-center": [], "modules-right": ["tray"],
  "tray": { "icon-size": 22, "spacing": 4 } }
EOF
printf '* { font-size: 12px; }\nwindow#waybar { background: #203040; }\n' \
  >"$SESSION_DIR/waybar/style.css"
chmod -R a+rX "$SESSION_DIR/waybar"
session_spawn waybar on_sway waybar -c "$SESSION_DIR/waybar/config" \
  -s "$SESSION_DIR/waybar/style.css"
expect_area "waybar's band" "0 0 1280 994"

start_brevant_on_sway
expect_box "the bar" 0 113 127 318
# The bolt, the tray's only icon, at its right end (22 pixels from x 1257, y 998).
bolt_shown() { [[ $(pixel 1268 1008) == ffff00 ]]; }
wait_until 10 bolt_shown || {
  screenshot no_bolt
  fail "no bolt in waybar's tray (screenshot no_bolt)"
}
log "ok: the bolt is in waybar's tray"
screenshot waybar_tray

# A left press: the mini window in place of the bar.
pointer move 1268 1008 click
expect_box "left press: the mini window" 0 0 46 32
wait_until 5 bare 60 300 || fail "left press: the bar is still shown"
wait_until 5 bare 640 512 || fail "the flash did not close"

# A right press: everything hidden but the icon.
pointer move 1268 1008 rclick
wait_until 5 bare 5 16 || {
  screenshot right_press
  fail "right press: the mini window is still shown (screenshot right_press)"
}
bare 60 300 || fail "right press: the bar is shown"
log "ok: a right press hid everything but the icon"
screenshot icon_only

# waybar pops up the item's menu itself on a right press, which Brevant takes as the
# press; the menu it draws stays open, empty, until a press elsewhere closes it (the
# guide says so). Then a left press brings the mini window back.
pointer move 640 512 click
pointer move 1268 1008 click
expect_box "left press after the right: the mini window" 0 0 46 32
log "PASS"
