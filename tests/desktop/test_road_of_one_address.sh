#!/usr/bin/env bash
# The road of one address through the real program: a link's text dragged
# from another program onto the list, "Save List", "Exit", a new start shows
# it, a double-click hands the expanded address to the desktop's opener.
# Then the same through the mini window's bolt, and the clipboard both ways.
# The cases are in tests/scenarios/road_of_one_address.cases, which the wine test reads too.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"
source "$here/../scenarios/cases.sh"
source "$here/../scenarios/steps.sh"
CASES_SYSTEM=linux OPEN_WAIT=5
drop_text() { drag_text_to "$1" "$2" text "$3"; }

session_start --wm --tray
fake_opener_install
start_bar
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

start_bar
take_screenshot 03_restarted
cases road_of_one_address opened
for c in "${CASES[@]}"; do
  case_split 2 "$c"
  double_click 40 "$(row_y "${CASE[0]}")"
  expect_opened "row ${CASE[0]}" "${CASE[1]}"
done

# Through the bolt of the mini window.
cases road_of_one_address "dropped on the bolt"
xdotool mousemove 12 120 click 1
wait_for_window_sized "$BREVANT_PID" "46 32" >/dev/null
expect_flash_gone "$BREVANT_PID"
take_screenshot 04_mini
for c in "${CASES[@]}"; do
  case_split 2 "$c"
  drop_text 18 16 "${CASE[0]}"
done
double_click 18 16
expect_shown "the bar back from the bolt" "$BAR_WINDOW"
take_screenshot 05_back_with_bolt_drop
save_list
expect_rows "dropped on the bolt" "${CASES[@]}"

# Paste what another program put on the clipboard; copy one back out.
paste_and_copy
save_list
expect_rows pasted "${PASTED[@]}"
take_screenshot 06_final
cases_done road_of_one_address
