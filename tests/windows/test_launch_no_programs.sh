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
source "$here/../scenarios/steps.sh"
CASES_SYSTEM=windows OPEN_WAIT=10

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
write_launch_rows
start_bar
launch_rows
# A .bat file runs a moment after its start: none may, for a while.
nothing_ran() { [[ ! -e $ran && ! -e $ran_too ]]; }
holds_for 1 nothing_ran || true
[[ ! -e $ran ]] || fail "a program named by a row ran"
[[ ! -e $ran_too ]] || fail "the program named by its short name ran"
cases_done launch_no_programs
