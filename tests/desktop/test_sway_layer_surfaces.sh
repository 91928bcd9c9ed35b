#!/usr/bin/env bash
# Brevant on a wlroots compositor: headless sway without XWayland, where the
# program's windows are layer surfaces. The bar shows at 0,113 as on X11, on
# every workspace; it moves by its "Move " label and docks as a strip at the top
# whose band sway keeps free of tiled windows (the workspace's usable area
# shrinks by its height); the band comes back when the strip is undocked, hidden
# and after Exit. A double-click on a row reaches the opener, a right press opens
# the menu and a pick acts, a press outside the menu closes it, a link dragged
# from a Wayland client is taken, About shows in the middle. The session, its
# virtual pointer and screenshots: lib/sway.sh. Skips (77) where sway or grim is
# not installed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"
source "$here/lib/sway.sh"

sway_session_start
expect_area "before Brevant" "0 0 1280 1024"
start_brevant_on_sway
expect_box "the bar, placed as on X11" 0 113 127 318
screenshot bar
expect_area "the bar undocked" "0 0 1280 1024"
# On every workspace: another one shows it too.
on_sway swaymsg -q workspace 2
expect_box "the bar, on workspace 2" 0 113 127 318
on_sway swaymsg -q workspace 1

# A double-click on the row reaches the opener.
pointer move 50 136 dclick
opened() { [[ $(fake_opener_count) -ge 1 ]]; }
wait_until 5 opened || {
  screenshot not_launched
  fail "the double-click on the row opened nothing (screenshot not_launched)"
}
expect_eq "opened by the double-click" "http://www.example.com" "$(fake_opener_arg 1)"

# A right press opens the menu (wider than the bar); a press outside it, on no
# window of the program, closes it; its first command, Launch, acts.
pointer move 50 136 rclick
wait_until 5 drawn 200 150 || fail "the right press showed no menu"
screenshot menu
pointer move 800 800 click
wait_until 5 bare 200 150 || fail "a press outside the menu did not close it"
log "ok: a press outside the menu closed it"
pointer move 50 136 rclick
wait_until 5 drawn 200 150 || fail "the right press showed no menu again"
pointer move 70 146 click
opened_twice() { [[ $(fake_opener_count) -ge 2 ]]; }
wait_until 5 opened_twice || fail "Launch in the menu opened nothing"
wait_until 5 bare 200 150 || fail "the menu stayed after its pick"
log "ok: the menu's Launch opened $(fake_opener_arg 2)"

# A link dragged from a Wayland client (sway floats it in the middle) is taken,
# and Save List (the menu's sixth command) keeps it.
session_spawn dragsource env XDG_RUNTIME_DIR="$SWAY_RUNTIME" WAYLAND_DISPLAY=wayland-1 \
  QT_QPA_PLATFORM=wayland "$(tool dragsource)" --text "http://drop.example/"
dragsource_pid=$SPAWNED_PID
dragsource_log=$SPAWNED_OUT
source_shown() { [[ $(pixel 640 512) == 285ac8 ]]; }
wait_until 10 source_shown || fail "the drag source was not shown in the middle"
pointer move 640 512 down pause 100 move 620 500 pause 100 move 300 300 pause 100 \
  move 60 250 pause 100 move 62 252 pause 300 up
wait_for_line "$dragsource_log" '^dropped copy$' 10
session_stop "$dragsource_pid"
pointer move 50 136 rclick
wait_until 5 drawn 200 150 || fail "the right press showed no menu"
pointer move 70 260 click
saved() { [[ $(stored 1) == "/drop.example/" ]]; }
wait_until 5 saved || fail "the dropped link was not saved: '$(stored 1)'"
log "ok: the dropped link is in the list: $(stored 1)"

# About (the menu's eleventh command) in the middle of the output, the bar hidden
# meanwhile; "Set Colour" closes it and the bar comes back.
pointer move 50 136 rclick
wait_until 5 drawn 200 150 || fail "the right press showed no menu"
pointer move 70 374
pointer click
expect_box "About, in the middle" 473 377 333 269
wait_until 5 bare 60 300 || fail "the bar is shown while About is open"
screenshot about
pointer move 568 558 click
expect_box "the bar, after About" 0 113 127 318

# Docked by dragging "Move " to the top edge: sway keeps the strip's band free.
pointer move 100 122 down pause 200 move 100 80 pause 200 move 100 10 pause 300 up
expect_box "the docked strip" 0 0 1267 53
expect_area "docked" "0 53 1280 971"
screenshot docked

# Undocked by dragging the strip down: the band is free again.
pointer move 1200 8 down pause 200 move 1200 100 pause 200 move 1200 308 pause 300 up
expect_box "the undocked bar" 0 300 127 318
expect_area "undocked" "0 0 1280 1024"

# Docked again, then hidden by its "Hide" label: the mini window at 0,0, no band.
pointer move 100 309 down pause 200 move 100 80 pause 200 move 100 10 pause 300 up
expect_area "docked again" "0 53 1280 971"
# The flash, in the middle of the output, shows for a second: one pixel is looked at.
pointer move 20 10 click
wait_until 5 drawn 640 512 || fail "no flash in the middle of the output"
log "ok: the flash is shown"
expect_box "the mini window" 0 0 46 32
expect_area "hidden" "0 0 1280 1024"
wait_until 5 bare 640 512 || fail "the flash did not close"
screenshot mini

# A double-click on the bolt brings the strip back, docked.
pointer move 18 16 dclick
expect_box "the strip back" 0 0 1267 53
expect_area "the strip back" "0 53 1280 971"

# Exit, the menu's last command: the program ends and the band is free.
pointer move 600 30 rclick
wait_until 5 drawn 700 280 || fail "the right press on the strip showed no menu"
screenshot strip_menu
pointer move 640 290
pointer click
wait_until 10 _session_not_alive "$BREVANT_PID" || {
  screenshot not_ended
  fail "Exit did not end the program (screenshot not_ended)"
}
expect_area "after Exit" "0 0 1280 1024"
log "PASS"
