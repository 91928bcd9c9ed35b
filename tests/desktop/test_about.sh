#!/usr/bin/env bash
# The About window from the menu: its look; text typed into the colour list is
# no choice, even when it spells a colour; "Set Colour" with "Yellow #2" picked
# from the list turns the list pale yellow at once and stores it; the next
# start applies it.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm --tray
write_store $'[Settings]\n0=|example.com\n'
start_bar
LIST_X=60 LIST_Y=300

# bar_back COLOUR: the bar is shown again and drawn (found by its size: the test looks for the bar,
# not for one window id), and Brevant still runs.
_bar_shown() {
  local w
  w=$(window_sized "$BREVANT_PID" "127 318") || return 1
  [[ $w == "$BAR_WINDOW" ]] || log "the bar is shown as window $w (was $BAR_WINDOW)"
  BAR_WINDOW=$w
}
bar_back() {
  wait_until 5 _bar_shown || {
    _session_alive "$BREVANT_PID" || fail "Brevant ended when the About window closed"
    fail "the bar did not come back"
  }
  # Drawn once shown (what it shows is checked after).
  wait_until 3 _pixel_is 60 300 "$1" || true
}
expect_eq "list starts white" "#ffffff" "$(pixel_at 60 300)"

# "Blu" typed (and Return pressed) in the colour list, then "Set Colour": the
# window closes and nothing is applied or written.
menu_pick "$MENU_ABOUT"
about=$(wait_for_named "About Brevant" 10)
read -r ax ay _ _ <<<"$(window_geometry "$about")"
xdotool mousemove $((ax + 66 + 20)) $((ay + 148 + 10)) click 1
xdotool key --delay 50 ctrl+a BackSpace
xdotool type --delay 50 Blu
xdotool key Return
take_screenshot about_typed_blu
xdotool mousemove $((ax + 95)) $((ay + 181)) click 1
wait_until 5 no_named "About Brevant" || fail "the About window did not close"
bar_back "#ffffff"
expect_eq "typed text is no choice: list still white" "#ffffff" "$(pixel_at 60 300)"
expect_eq "typed text is no choice: nothing stored" "" "$(stored BGCol)"

menu_pick "$MENU_ABOUT"
about=$(wait_for_named "About Brevant" 10)
settle_window "$about"
take_screenshot about
wait_until 5 unmapped "$BAR_WINDOW" || fail "the bar is shown while About is open"
read -r ax ay aw ah <<<"$(window_geometry "$about")"
expect_eq "About client size" "333 269" "$aw $ah"

# Pick "Yellow #2" (the seventh colour) from the colour list with the keyboard,
# then press "Set Colour".
xdotool mousemove $((ax + 66 + 20)) $((ay + 148 + 10)) click 1
xdotool key --delay 50 ctrl+a BackSpace
xdotool key --delay 50 Down Down Down Down Down Down Down
take_screenshot about_colour_chosen
xdotool mousemove $((ax + 95)) $((ay + 181)) click 1
wait_until 5 no_named "About Brevant" || fail "the About window did not close"
bar_back "#ffffea"
expect_eq "list turned pale yellow at once" "#ffffea" "$(pixel_at 60 300)"
expect_eq "stored colour" "15400959" "$(stored BGCol)"
take_screenshot pale_yellow

# Restart: the colour is applied again.
exit_brevant
start_bar
expect_eq "pale yellow after a restart" "#ffffea" "$(pixel_at 60 300)"
