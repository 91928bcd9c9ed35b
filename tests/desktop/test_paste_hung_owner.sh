#!/usr/bin/env bash
# "Paste from Clipboard" when the program holding the clipboard has stopped
# answering: Brevant gives up within about a second, adds nothing and says
# so in a box, and the bar keeps working; a live owner's text still pastes.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm
write_store $'[Settings]\n0=|kept.example/\n'
start_bar
LIST_X=60 LIST_Y=300

clip_set "http://www.hung.example/"
owner=$SPAWNED_PID
kill -STOP "$owner"

start=$(date +%s%N)
menu_pick "$MENU_PASTE"
box=$(wait_for_named Brevant 10)
waited_ms=$((($(date +%s%N) - start) / 1000000))
log "the box came after ${waited_ms} ms"
# The menu itself takes about 1 s to drive; Qt's own read would wait 5 s more.
((waited_ms < 3500)) || fail "the paste waited ${waited_ms} ms for the stopped owner"
box_says "The program holding the clipboard did not answer, so nothing was pasted."
kill -CONT "$owner"
session_stop "$owner"

save_list
expect_eq "first row" "|kept.example/" "$(stored 0)"
expect_eq "nothing added" "" "$(stored 1)"

# An owner that answers: its text is pasted.
clip_set "http://www.live.example/"
menu_pick "$MENU_PASTE"
save_list
expect_eq "pasted from a live owner" "|live.example/" "$(stored 1)"
expect_eq "boxes" 0 "$(brevant_boxes)"
