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
# The cases are in tests/scenarios/launch_no_programs.cases, which the wine test reads too.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"
source "$here/../scenarios/cases.sh"
source "$here/../scenarios/steps.sh"
CASES_SYSTEM=linux OPEN_WAIT=5

session_start --wm
fake_opener_install
ran=$SESSION_DIR/ran
printf '#!/bin/sh\ntouch "%s"\n' "$ran" >"$SESSION_DIR/run me.sh"
chmod 755 "$SESSION_DIR/run me.sh"
printf '[Desktop Entry]\nType=Application\nName=x\nExec=touch %s\n' "$ran" >"$SESSION_DIR/x.desktop"
cp "$SESSION_DIR/run me.sh" "$SESSION_DIR/x1:evil.sh"
cp "$SESSION_DIR/run me.sh" "$SESSION_DIR/evil.sh"
echo 'a document' >"$SESSION_DIR/ev\x69l.sh"
# The rows, and what a double-click on each does, are in
# tests/scenarios/launch_no_programs.cases.
case_value dir "$SESSION_DIR"
case_value dir_url "${SESSION_DIR// /%20}"
write_launch_rows
cd "$SESSION_DIR"
start_bar
launch_rows
[[ ! -e $ran ]] || fail "a program named by a row ran"
cases_done launch_no_programs
