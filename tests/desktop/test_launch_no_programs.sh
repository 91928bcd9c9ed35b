#!/usr/bin/env bash
# Brevant opens addresses and documents, not programs: a row naming an
# executable script (by name in the working folder, relative or bare, or as
# a file: address; a row beginning with "/" is an http:// address) or a
# .desktop file is refused with a box and never reaches the
# opener; so is a row that the opener (xdg-open) reads as another name of a
# program: "x1:evil.sh" (to it no scheme, but a file in the working folder),
# and a file: address with a backslash escape that it decodes (ev\x69l.sh is
# evil.sh to it), even where a document has the name as Brevant reads it. A web
# row still opens.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm
fake_opener_install
ran=$SESSION_DIR/ran
printf '#!/bin/sh\ntouch "%s"\n' "$ran" >"$SESSION_DIR/run me.sh"
chmod 755 "$SESSION_DIR/run me.sh"
printf '[Desktop Entry]\nType=Application\nName=x\nExec=touch %s\n' "$ran" >"$SESSION_DIR/x.desktop"
cp "$SESSION_DIR/run me.sh" "$SESSION_DIR/x1:evil.sh"
cp "$SESSION_DIR/run me.sh" "$SESSION_DIR/evil.sh"
echo 'a document' >"$SESSION_DIR/ev\x69l.sh"
escaped="file://${SESSION_DIR// /%20}/ev\\x69l.sh"
# The store's format escapes a backslash as two.
write_store "[Settings]
0=./run me.sh
1=file://${SESSION_DIR// /%20}/run%20me.sh
2=run me.sh
3=file://$SESSION_DIR/x.desktop
4=x1:evil.sh
5=${escaped//\\/\\\\}
6=|example.com/
"
cd "$SESSION_DIR"
start_bar

row=0
for target in "./run me.sh" "file://${SESSION_DIR// /%20}/run%20me.sh" "run me.sh" \
  "file://$SESSION_DIR/x.desktop" "x1:evil.sh" "$escaped"; do
  double_click 50 $((136 + 13 * row))
  box_says "\"$target\" is a program, and Brevant opens web addresses and documents, not programs, so it was not opened."
  sleep 0.5
  expect_eq "boxes after the refusal of row $row" 0 "$(brevant_boxes)"
  row=$((row + 1))
done
expect_eq "calls to the opener for programs" 0 "$(fake_opener_count)"
[[ ! -e $ran ]] || fail "a program named by a row ran"

# A web row still opens, with no box.
double_click 50 $((136 + 13 * 6))
wait_until 5 bash -c "[[ \$(source $here/lib/session.sh; FAKE_OPENER_LOG=$FAKE_OPENER_LOG fake_opener_count) -ge 1 ]]" ||
  fail "the web row was not opened"
expect_eq "opened" "http://www.example.com/" "$(fake_opener_arg 1)"
sleep 0.5
expect_eq "boxes after a web row" 0 "$(brevant_boxes)"
