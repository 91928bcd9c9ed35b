#!/usr/bin/env bash
# The commands of the pop-up menu not driven elsewhere, each through the real
# menu: "Launch Selected", "Hide Launchbar", "Remove Selected", "Clear List",
# "Wipe List" and "Help".
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm --tray
fake_opener_install
# The program in a folder of its own, with its guide beside it.
mkdir -p "$SESSION_DIR/app/guide"
cp "$BREVANT_BIN" "$SESSION_DIR/app/brevant"
: >"$SESSION_DIR/app/guide/index.html"
BREVANT_BIN=$SESSION_DIR/app/brevant
write_store $'[Settings]\n0=|one.example\n1=/two.example\n2=three\n'
start_bar
LIST_X=60 LIST_Y=400

# "Launch Selected" with the second row selected.
xdotool mousemove 40 156 click 1
menu_pick "$MENU_LAUNCH"
wait_until 5 bash -c "[[ -s $FAKE_OPENER_LOG ]]" || fail "Launch Selected opened nothing"
expect_eq "launched" "http://two.example" "$(fake_opener_arg 1)"

# "Help" opens the guide beside the program.
menu_pick "$MENU_HELP"
wait_until 5 bash -c "[[ \$(tr -cd '\\0' <$FAKE_OPENER_LOG | wc -c) -ge 4 ]]" || fail "Help opened nothing"
expect_eq "guide" "$SESSION_DIR/app/guide/index.html" "$(fake_opener_arg 2)"

# "Remove Selected" takes the selected row out; the store changes at "Save List".
menu_pick "$MENU_REMOVE"
menu_pick "$MENU_SAVE"
expect_eq "after removing row 1: slot 1" "three" "$(stored 1)"
expect_eq "after removing row 1: slot 2" "" "$(stored 2)"

# "Hide Launchbar": the mini window in its place; the bolt brings the bar back.
menu_pick "$MENU_HIDE"
sleep 0.5
xwininfo -id "$BAR_WINDOW" | grep -q IsUnMapped || fail "Hide Launchbar left the bar shown"
take_screenshot hidden_by_menu
double_click 18 16
sleep 0.5
xwininfo -id "$BAR_WINDOW" | grep -q IsViewable || fail "the bar did not come back"

# "Clear List" empties the list only; "Wipe List" empties the store too.
menu_pick "$MENU_CLEAR"
expect_eq "store untouched by Clear List" "|one.example" "$(stored 0)"
menu_pick "$MENU_SAVE"
expect_eq "cleared and saved" "" "$(stored 0)"
drag_text_to 60 300 text "http://www.again.example/"
menu_pick "$MENU_SAVE"
expect_eq "added again" "|again.example/" "$(stored 0)"
menu_pick "$MENU_WIPE"
expect_eq "wiped" "" "$(stored 0)"
expect_eq "all 61 slots written" 61 "$(grep -cE '^[0-9]+=' "$(STORE_FILE)")"

# "Help" with the guide nowhere (not beside the program, not installed in its
# prefix): Help names the help file beside the program, and its absence is told
# as it always was.
rm -r "$SESSION_DIR/app/guide"
menu_pick "$MENU_HELP"
box_says "File not found"
