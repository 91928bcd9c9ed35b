#!/usr/bin/env bash
# brevant.exe under wine opens addresses and documents, not programs: a row
# naming a .bat file, by path or as a file: address, or a program file without
# an extension (wine runs it; Windows would ask), by its name or by its 8.3
# short name, is refused with a box and does not run (each would leave a
# marker file); a web row still opens.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/desktop_test.sh"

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
# The store's format escapes a backslash as two.
write_store "[Settings]
0=C:\\\\run.bat
1=file:///C:/RUN.BAT
2=C:\\\\runme
3=file:///C:/runme
4=${short//\\/\\\\}\\\\runme
5=|example.com/
"
start_bar

row=0
for target in 'C:\run.bat' 'file:///C:/RUN.BAT' 'C:\runme' 'file:///C:/runme' "$short\\runme"; do
  double_click 40 $((139 + 13 * row))
  box_says "\"$target\" is a program, and Brevant opens web addresses and documents, not programs, so it was not opened."
  sleep "$CLICK_APART"
  expect_eq "boxes after the refusal of row $row" 0 "$(brevant_boxes)"
  row=$((row + 1))
done
sleep 1
[[ ! -e $ran ]] || fail "a program named by a row ran"
[[ ! -e $ran_too ]] || fail "the program named by its short name ran"
expect_eq "calls to the opener for programs" 0 "$(fake_opener_count)"

# A web row still opens, with no box.
double_click 40 $((139 + 13 * 5))
wait_until 10 bash -c "[[ -s $FAKE_OPENER_LOG ]]" || fail "the web row was not opened"
expect_eq "opened" "http://www.example.com/" "$(fake_opener_arg 1)"
sleep 0.5
expect_eq "boxes after a web row" 0 "$(brevant_boxes)"
[[ ! -e $ran && ! -e $ran_too ]] || fail "a program ran"
