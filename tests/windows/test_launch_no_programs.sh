#!/usr/bin/env bash
# brevant.exe under wine opens addresses and documents, not programs: a row
# naming a .bat file, by path or as a file: address, is refused with a box and
# does not run (the .bat would leave a marker file); a web row still opens.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/desktop_test.sh"

wine_session_start
fake_opener_install
ran=$WINEPREFIX/drive_c/ran.txt
printf 'echo ran > C:\\ran.txt\r\n' >"$WINEPREFIX/drive_c/run.bat"
# The store's format escapes a backslash as two.
write_store '[Settings]
0=C:\\run.bat
1=file:///C:/RUN.BAT
2=|example.com/
'
start_bar

row=0
for target in 'C:\run.bat' 'file:///C:/RUN.BAT'; do
  double_click 40 $((139 + 13 * row))
  box_says "\"$target\" is a program, and Brevant opens web addresses and documents, not programs, so it was not opened."
  sleep "$CLICK_APART"
  expect_eq "boxes after the refusal of row $row" 0 "$(brevant_boxes)"
  row=$((row + 1))
done
sleep 1
[[ ! -e $ran ]] || fail "the .bat named by a row ran"
expect_eq "calls to the opener for programs" 0 "$(fake_opener_count)"

# A web row still opens, with no box.
double_click 40 $((139 + 13 * 2))
wait_until 10 bash -c "[[ -s $FAKE_OPENER_LOG ]]" || fail "the web row was not opened"
expect_eq "opened" "http://www.example.com/" "$(fake_opener_arg 1)"
sleep 0.5
expect_eq "boxes after a web row" 0 "$(brevant_boxes)"
[[ ! -e $ran ]] || fail "the .bat ran"
