#!/usr/bin/env bash
# The commands of the pop-up menu not driven elsewhere, each through the real
# menu: "Launch Selected", "Hide Launchbar", "Remove Selected", "Clear List",
# "Copy Selected", "Wipe List" and "Help" (with the guide beside the program, and
# with none).
# The cases are in tests/scenarios/menu_items.cases, which the wine test reads too.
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
# The program in a folder of its own, with its guide beside it.
mkdir -p "$SESSION_DIR/app/guide"
cp "$BREVANT_BIN" "$SESSION_DIR/app/brevant"
: >"$SESSION_DIR/app/guide/index.html"
BREVANT_BIN=$SESSION_DIR/app/brevant
case_value guide "$SESSION_DIR/app/guide/index.html"
cases menu_items list
write_rows "${CASES[@]}"
start_bar
LIST_X=60 LIST_Y=400

opened=0
# selected_case DONE COMES: does DONE on the selected row; checks what comes of it.
selected_case() {
  case $1 in
  "Help without the guide")
    # Not beside the program, and not installed in its prefix.
    rm -rf "$SESSION_DIR/app/guide"
    menu_named Help
    ;;
  *) menu_named "$1" ;;
  esac
  expect_outcome "$1" "$2"
}
xdotool mousemove 40 156 click 1
each_case menu_items "row 2 selected" 2 selected_case

# "Remove Selected" takes the selected row out; the store changes at "Save List".
menu_named "Remove Selected"
save_list
each_case menu_items removed 2 removed_case

# "Hide Launchbar": the mini window in its place; the bolt brings the bar back.
menu_named "Hide Launchbar"
wait_until 5 unmapped "$BAR_WINDOW" || fail "Hide Launchbar left the bar shown"
take_screenshot hidden_by_menu
wait_for_window_sized "$BREVANT_PID" "46 32" >/dev/null
double_click 18 16
wait_until 5 viewable "$BAR_WINDOW" || fail "the bar did not come back"

# "Clear List" empties the list only; "Wipe List" empties the store too.
each_case menu_items emptied 2 emptied_case
each_case menu_items wiped 1 wiped_case
cases_done menu_items
