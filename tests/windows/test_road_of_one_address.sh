#!/usr/bin/env bash
# brevant.exe under wine: the road of one address. Text dropped from another
# program onto the list, "Save List", "Exit", a new start shows the row, and a
# double-click hands the expanded address to the shell (ShellExecuteW, which
# wine passes to the first xdg-open on PATH: the fake opener). Then text beyond
# ASCII both ways, a drop on the mini window's bolt, the clipboard both ways, the
# Open URL prompt, and one run per store.
# The cases are in tests/scenarios/road_of_one_address.cases, which the Linux test reads too.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/desktop_test.sh"
source "$here/../scenarios/cases.sh"
source "$here/../scenarios/steps.sh"
CASES_SYSTEM=windows OPEN_WAIT=10
drop_text() { drop_text_to "$@"; }

wine_session_start
fake_opener_install
start_bar
expect_eq "placed and sized as designed" "0 113 127 318" "$(window_geometry "$BAR_WINDOW")"
brevant_icon_centre >/dev/null
take_screenshot 01_empty_start
LIST_X=60 LIST_Y=300

# The texts, the rows they make and the addresses that come out are in
# tests/scenarios/road_of_one_address.cases.
rows=0 opened=0
# expect_rows WHAT CASE...: the rows from the next one on are the cases' (TEXT|STORED).
expect_rows() {
  expect_stored_rows "$1" "$rows" "${@:2}"
  rows=$((rows + $# - 1))
}

cases road_of_one_address dropped
for c in "${CASES[@]}"; do
  case_split 2 "$c"
  drop_text 60 300 "${CASE[0]}"
done
take_screenshot 02_dropped
save_list
expect_rows dropped "${CASES[@]}"

exit_brevant
status=0
wait "$BREVANT_PID" || status=$?
expect_eq "exit status" 0 "$status"
no_icon() { ! _session_icon_now ""; }
wait_until 5 no_icon || fail "the tray icon is still there after Exit"

start_bar
take_screenshot 03_restarted
cases road_of_one_address opened
for c in "${CASES[@]}"; do
  case_split 2 "$c"
  double_click 40 "$(row_y "${CASE[0]}")"
  expect_opened "row ${CASE[0]}" "${CASE[1]}"
  click_apart
done

# Through the bolt of the mini window.
cases road_of_one_address "dropped on the bolt"
xdotool mousemove 12 120 click 1
wait_until 5 unmapped "$BAR_WINDOW" || fail "Hide did not hide the bar"
wait_until 5 window_of_size "$BREVANT_PID" "46 32" >/dev/null || fail "no mini window"
take_screenshot 04_mini
for c in "${CASES[@]}"; do
  case_split 2 "$c"
  drop_text 18 16 "${CASE[0]}"
done
double_click 18 16
wait_until 5 viewable "$BAR_WINDOW" || fail "the bar did not come back"
settle_window "$BAR_WINDOW"
take_screenshot 05_back_with_bolt_drop
click_apart
save_list
expect_rows "dropped on the bolt" "${CASES[@]}"

# The clipboard both ways (workaround 4: text beyond ASCII goes in this way).
paste_and_copy
save_list
expect_rows pasted "${PASTED[@]}"

# "Open URL": the prompt is a dialog of its own; OK opens the typed address.
cases road_of_one_address typed
for c in "${CASES[@]}"; do
  case_split 2 "$c"
  menu_pick "$MENU_OPEN_URL"
  prompt=$(wait_for_named "Open URL" 10)
  take_screenshot 06_open_url
  xdotool windowfocus --sync "$prompt" type "${CASE[0]}"
  xdotool key Return
  wait_until 5 no_named "Open URL" || fail "the prompt did not close"
  opened=$((opened + 1))
  wait_until 10 opened_at_least "$opened" || fail "Open URL opened nothing"
  expect_eq "typed address opened" "${CASE[1]}" "$(fake_opener_arg "$opened")"
done

# One run per store: a second start brings the hidden bar forward and ends.
xdotool mousemove 12 120 click 1
wait_until 5 unmapped "$BAR_WINDOW" || fail "Hide did not hide the bar"
first=$BREVANT_PID
session_spawn second "$BREVANT_BIN"
second=$SPAWNED_PID
wait_until 15 _session_not_alive "$second" || fail "the second start did not end"
status=0
wait "$second" || status=$?
expect_eq "second start's exit status" 0 "$status"
grep -q "already running" "$SPAWNED_OUT" || fail "the second start said: $(cat "$SPAWNED_OUT")"
wait_until 5 viewable "$BAR_WINDOW" || fail "the bar did not come forward"
_session_alive "$first" || fail "the first Brevant ended"
take_screenshot 07_brought_forward
cases_done road_of_one_address
