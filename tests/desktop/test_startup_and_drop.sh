#!/usr/bin/env bash
# The launchbar starts from a prepared store at its place and size, with its
# tray icon; text dropped from another program lands in compact form; a drop
# without text shows the message; "Save List" from the menu stores the rows.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm --tray
write_store $'[Settings]\n0=|example.com\n1=/foo.org/a\n2=ftp://x.org\nBgCol=15400959\nFont=12\n'
start_bar

geometry=$(window_geometry "$BAR_WINDOW")
expect_eq "launchbar geometry" "0 113 127 318" "$geometry"
title=$(xprop -notype -id "$BAR_WINDOW" WM_NAME | sed -E 's/^WM_NAME *= *//; s/^"(.*)"$/\1/')
expect_eq "title" "" "$title"
xprop -id "$BAR_WINDOW" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the launchbar is not on top"
icon=$(tray_icon_centre --pid "$BREVANT_PID")
log "tray icon at $icon"
take_screenshot startup

LIST_X=60 LIST_Y=250
drag_text_to "$LIST_X" "$LIST_Y" text $'  http://www.dropped.example/page\r\n'
expect_eq "drop accepted" copy "$DRAG_RESULT"

drag_text_to "$LIST_X" "$LIST_Y" uri "http://only.uri.example/x"

drag_text_to "$LIST_X" "$LIST_Y" image
box=$(wait_for_named Brevant 10)
take_screenshot no_text_message
xdotool windowactivate --sync "$box" key Return
wait_until 5 no_named Brevant || fail "the message box did not close"

save_list
wait_until 5 grep -q '^3=' "$(STORE_FILE)" || fail "Save List wrote nothing"
expect_eq "slot 0" "|example.com" "$(stored 0)"
expect_eq "slot 3 (dropped text, blanks before the prefix: the / form)" "/www.dropped.example/page" "$(stored 3)"
expect_eq "slot 4 (a link offered only as a URL)" "/only.uri.example/x" "$(stored 4)"
expect_eq "slot 5 (image drop added nothing)" "" "$(stored 5)"
expect_eq "colour kept" "15400959" "$(stored BgCol)"
take_screenshot after_drops
