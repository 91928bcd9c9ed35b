#!/usr/bin/env bash
# brevant.exe under wine opens addresses and documents, not programs: a row
# naming a .bat file, by path or as a file: address, or a program file without
# an extension (wine runs it; Windows would ask), by its name or by its 8.3
# short name, is refused with a box and does not run (each would leave a
# marker file); a web row still opens.
# The cases are in tests/scenarios/launch_no_programs.cases, which the Linux test reads too.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/desktop_test.sh"
source "$here/../scenarios/cases.sh"
CASES_SYSTEM=windows

wine_session_start
fake_opener_install
ran=$WINEPREFIX/drive_c/ran.txt
printf 'echo ran > C:\\ran.txt\r\n' >"$WINEPREFIX/drive_c/run.bat"
# A program named without an extension, which leaves ran.txt beside itself.
marker_exe=$(dirname "$WINDOW_TEXT_EXE")/marker.exe
mkdir -p "$WINEPREFIX/drive_c/a long folder name"
cp "$marker_exe" "$WINEPREFIX/drive_c/runme"
cp "$marker_exe" "$WINEPREFIX/drive_c/a long folder name/runme"
ran_too=$WINEPREFIX/drive_c/a\ long\ folder\ name/ran.txt
# The folder's short name, as wine gives it.
short=C:\\$(wine cmd /c dir /x 'C:\' 2>/dev/null </dev/null | tr -d '\r' |
  awk '/ a long folder name$/ { print $(NF - 4) }')
[[ $short == 'C:\'?* && $short != *' '* ]] || fail "no short name for the folder: '$short'"
# The rows, and what a double-click on each does, are in
# tests/scenarios/launch_no_programs.cases.
case_value short "$short"
cases launch_no_programs rows
rows=("${CASES[@]}")
# The store's format escapes a backslash as two.
store=$'[Settings]\n'
for ((i = 0; i < ${#rows[@]}; i++)); do
  case_split 2 "${rows[i]}"
  store+="$i=${CASE[1]//\\/\\\\}"$'\n'
done
write_store "$store"
start_bar

opened_at_least() { (($(fake_opener_count) >= $1)); }
opened=0
for ((i = 0; i < ${#rows[@]}; i++)); do
  case_split 2 "${rows[i]}"
  double_click 40 $((139 + 13 * i))
  if [[ ${CASE[0]} == refused ]]; then
    box_says "\"${CASE[1]}\" is a program, and Brevant opens web addresses and documents, not programs, so it was not opened."
    sleep "$CLICK_APART"
    expect_eq "boxes after the refusal of row $i" 0 "$(brevant_boxes)"
    expect_eq "calls to the opener after the refusal of row $i" "$opened" "$(fake_opener_count)"
  else
    opened=$((opened + 1))
    wait_until 10 opened_at_least "$opened" || fail "row $i was not opened"
    expect_eq "opened" "${CASE[0]}" "$(fake_opener_arg "$opened")"
    sleep 0.5
    expect_eq "boxes after row $i" 0 "$(brevant_boxes)"
  fi
done
# A .bat file runs a moment after its start.
sleep 1
[[ ! -e $ran ]] || fail "a program named by a row ran"
[[ ! -e $ran_too ]] || fail "the program named by its short name ran"
cases_done launch_no_programs
