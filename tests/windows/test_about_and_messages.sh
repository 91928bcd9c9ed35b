#!/usr/bin/env bash
# brevant.exe under wine: the About window from the menu (its look, "Set
# Colour" and "Set Font" apply at once, are stored and applied at the next
# start), and the three messages: the capacity message, and the two for a
# drop that holds no text (on the list, and on the mini window's bolt). An
# image is not used for the no-text drops: wine 8 crashes inside a program
# that an X program drops an image on. An HTML fragment without plain text is
# used, a type wine passes on: a drag of types wine does not know reaches the
# program with nothing in it, and a drop of nothing is refused.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/desktop_test.sh"

wine_session_start
write_store $'[Settings]\n0=|example.com\n'
start_bar
LIST_X=60 LIST_Y=300
expect_eq "list starts white" "#ffffff" "$(pixel_at 60 300)"

menu_pick "$MENU_ABOUT"
about=$(wait_for_named "About Brevant" 10)
settle_window "$about"
wait_for_focus "$about"
take_screenshot 01_about
unmapped "$BAR_WINDOW" || fail "the bar is shown while About is open"
read -r ax ay aw ah <<<"$(window_geometry "$about")"
expect_eq "About client size" "333 269" "$aw $ah"
expect_eq "title band navy" "#000080" "$(pixel_at $((ax + 100)) $((ay + 10)))"

# "Yellow #2" (the seventh colour) from the colour list, then "Set Colour".
xdotool mousemove $((ax + 66 + 45)) $((ay + 148 + 10)) click 1
xdotool key --delay 50 Down Down Down Down Down Down Down Return
take_screenshot 02_colour_chosen
xdotool mousemove $((ax + 95)) $((ay + 181)) click 1
wait_until 5 no_named "About Brevant" || fail "the About window did not close"
wait_until 5 viewable "$BAR_WINDOW" || fail "the bar did not come back"
settle_window "$BAR_WINDOW"
expect_pixel "list turned pale yellow at once" 60 300 "#ffffea"
expect_eq "stored colour" "15400959" "$(stored BGCol)"

# "14" from the font list, then "Set Font": the rows grow.
row_height() {
  # The first row's selection bar, read down the list's left edge.
  local y=137 top=""
  xdotool mousemove 40 140 click 1
  wait_until 3 _fails _pixel_is 20 140 "#ffffea" || fail "the clicked row shows no selection"
  for ((y = 125; y < 200; y++)); do
    if [[ $(pixel_at 20 "$y") == "#"* && $(pixel_at 20 "$y") != "#ffffea" && -z $top ]]; then top=$y; fi
    if [[ -n $top && $(pixel_at 20 "$y") == "#ffffea" ]]; then echo $((y - top)); return; fi
  done
  echo 0
}
before=$(row_height)
click_apart
menu_pick "$MENU_ABOUT"
about=$(wait_for_named "About Brevant" 10)
settle_window "$about"
wait_for_focus "$about"
read -r ax ay aw ah <<<"$(window_geometry "$about")"
xdotool mousemove $((ax + 4 + 45)) $((ay + 148 + 10)) click 1
xdotool key --delay 50 Down Down Down Down Return
xdotool mousemove $((ax + 35)) $((ay + 181)) click 1
wait_until 5 no_named "About Brevant" || fail "the About window did not close"
wait_until 5 viewable "$BAR_WINDOW" || fail "the bar did not come back"
settle_window "$BAR_WINDOW"
click_apart
after=$(row_height)
expect_eq "stored font size" "14" "$(stored Font)"
((after > before)) || fail "rows did not grow with the font: $before px, then $after px"
log "ok: rows grew from $before to $after px"
take_screenshot 03_colour_and_font

# Both are applied again at the next start.
exit_brevant
start_bar
expect_eq "pale yellow after a restart" "#ffffea" "$(pixel_at 60 300)"
expect_eq "big rows after a restart" "$after" "$(row_height)"

# The no-text messages. wine 8 hands a program the data of its last drag when a
# new one offers no type wine knows: each no-text drop comes first in its run.
# Under load wine may read the offer too late and hand over nothing: Brevant then
# refuses the drop (the source keeps it), and the drag is made again.
drop_no_text() {
  local attempt
  for attempt in 1 2 3; do
    drag_text_to "$1" "$2" offer text/html '<p>not a link</p>'
    [[ $DRAG_RESULT == copy ]] && return 0
    log "the non-text drop was refused ($DRAG_RESULT); dragged again"
    click_apart
  done
  fail "three non-text drops in a row were refused"
}
# The mini window's bolt:
xdotool mousemove 12 120 click 1
wait_until 5 unmapped "$BAR_WINDOW" || fail "Hide did not hide the bar"
wait_for_window_sized "$BREVANT_PID" "46 32" >/dev/null
expect_flash_gone "$BREVANT_PID"
drop_no_text 18 16
box_says "Brevant can only accept URLs in text form...but images from Microsoft Internet Explorer 5 are acceptable as URLs if they are links"
double_click 18 16
wait_until 5 viewable "$BAR_WINDOW" || fail "the bar did not come back"
settle_window "$BAR_WINDOW"
click_apart
exit_brevant

# Sixty rows stored; the list's no-text message, then the capacity message.
{
  printf '[Settings]\n'
  for i in $(seq 0 59); do printf '%d=|row%d.example\n' "$i" "$i"; done
} >"$(STORE_FILE)"
start_bar
drop_no_text 60 300
box_says "Brevant can only accept URLs in text form...but images are acceptable as URLs if they are links"
drop_text_to 60 300 "http://www.sixty-one.example/"
box_says "The maximum limit of sixty items has been reached!"
save_list
expect_eq "no sixty-first row" "" "$(stored 60)"
expect_eq "the sixtieth row kept" "|row59.example" "$(stored 59)"
