#!/usr/bin/env bash
# Dragging out of Brevant to another program: the selected row leaves as text
# exactly as the list shows it, with the full address it stands for beside it
# as a link (text/uri-list); the mini window's bolt leaves as an image.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm
write_store $'[Settings]\n0=|example.com/a\n1=/second.example/b c\n2=notes\n'
start_bar
got=$SESSION_DIR/got
session_spawn droptarget "$(tool droptarget)" --x 600 --y 400 --w 200 --h 120 --save "$got"
target_out=$SESSION_DIR/logs/droptarget.out
wait_for_line "$target_out" '^ready$'

# drag_out X Y: drags from X Y to the drop target and waits for the drop
# (the Nth "drop end" line, N counting every drop so far).
drops=0
drag_out() {
  drops=$((drops + 1))
  press_drag --step 0.1 "$1" "$2" $(($1 + 20)) $(($2 + 14)) 300 300 700 460
  wait_until 10 bash -c "(( \$(grep -c '^drop end' '$target_out') >= $drops ))" ||
    fail "drop $drops did not reach the target"
}
last_drop() { awk '/^drop begin/ { n++; out = "" } { out = out $0 "\n" } END { printf "%s", out }' "$target_out"; }

xdotool mousemove 40 156 click 1
click_apart
drag_out 40 156
last_drop | grep -qx 'text /second.example/b c' || fail "dropped: $(last_drop)"
log "ok: the row arrived as its text '/second.example/b c'"
last_drop | grep -qx 'format text/uri-list' || fail "no link beside the text: $(last_drop)"
expect_eq "the full address as the link" $'http://second.example/b%20c\r' "$(cat "$got/format-text_uri-list")"

# A row that stands for no address leaves as its text alone.
xdotool mousemove 40 164 click 1
click_apart
drag_out 40 164
last_drop | grep -qx 'text notes' || fail "dropped: $(last_drop)"
! last_drop | grep -q '^format text/uri-list' || fail "a link offered for plain words: $(last_drop)"
log "ok: plain words leave as text alone"

# Dragging rows out changes nothing in the list.
LIST_X=60 LIST_Y=400
save_list
expect_stored "row 1 still there" 1 "/second.example/b c"

# The bolt of the mini window leaves as an image.
xdotool mousemove 12 120 click 1
wait_for_window_sized "$BREVANT_PID" "46 32" >/dev/null
expect_flash_gone "$BREVANT_PID"
drag_out 18 16
last_drop | grep -qx 'has image yes' || fail "the bolt arrived as: $(last_drop)"
expect_eq "the bolt's image" "image 32x32" "$(last_drop | grep '^image ')"
last_drop | grep -qx 'has text no' || fail "the bolt carried text: $(last_drop)"
take_screenshot bolt_dropped
