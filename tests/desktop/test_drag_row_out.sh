#!/usr/bin/env bash
# The selected row can be dragged out of the list to another program, as text
# exactly as the list shows it.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm
write_store $'[Settings]\n0=|example.com/a\n1=/second.example/b\n'
start_bar
session_spawn droptarget "$(tool droptarget)" --x 600 --y 400 --w 200 --h 120
target_out=$SESSION_DIR/logs/droptarget.out
wait_for_line "$target_out" '^ready$'

xdotool mousemove 40 156 click 1
sleep 0.3
xdotool mousemove 40 156 mousedown 1 sleep 0.1 mousemove 60 170 sleep 0.1 mousemove 300 300 \
  sleep 0.1 mousemove 700 460 sleep 0.3 mouseup 1
wait_for_line "$target_out" '^drop end' 10
grep -qx 'text /second.example/b' "$target_out" || fail "dropped: $(cat "$target_out")"
log "ok: the row arrived as '/second.example/b'"
# Dragging a row out changes nothing in the list.
LIST_X=60 LIST_Y=400
menu_pick "$MENU_SAVE"
expect_eq "row 1 still there" "/second.example/b" "$(stored 1)"
