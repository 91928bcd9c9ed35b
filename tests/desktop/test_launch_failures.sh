#!/usr/bin/env bash
# A launch that fails says why, once: no opener, an opener that cannot be
# run, an opener that reports it could not open the address, and a row that
# is no address and no file; a program the opener started and that ended
# badly later is not a failed launch.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm
write_store $'[Settings]\n0=|fail.example\n1=$(id)\n'
mkdir -p "$SESSION_DIR/bin"
export PATH=$SESSION_DIR/bin:$PATH
opener=$SESSION_DIR/bin/xdg-open

# The first row, launched by a double-click: expect the words, once.
launch_says() {
  double_click 50 136
  box_says "$1"
  no_box_comes || true
  expect_eq "boxes after one launch" 0 "$(brevant_boxes)"
}

# No opener at all: PATH holds only our folder (without the session's fake
# opener) and the system's.
rm -f "$opener"
if command -v xdg-open >/dev/null; then
  # The system's opener is hidden by a folder of the same name earlier on PATH.
  mkdir -p "$opener"
fi
start_bar
launch_says "No application is associated with this file type."
rmdir "$opener" 2>/dev/null || rm -rf "$opener"

printf '#!/bin/sh\nexit 0\n' >"$opener"
chmod 644 "$opener"
launch_says "No application is associated with this file type."

# The opener runs, then says it could not open the address (xdg-open's 4).
printf '#!/bin/sh\nsleep 0.3\nexit 4\n' >"$opener"
chmod 755 "$opener"
launch_says "No application is associated with this file type."

# xdg-open's own verdict at once: the file it was given does not exist.
printf '#!/bin/sh\nexit 2\n' >"$opener"
launch_says "File not found"

# An opener that runs the browser and waits for it (xdg-open on a plain window
# manager) exits 4 when the browser fails later: the address was opened, and
# nothing is told.
program_pid=$SESSION_DIR/program.pid
printf '#!/bin/sh\nsleep 60 &\necho $! >"%s"\nwait $!\nexit 4\n' "$program_pid" >"$opener"
double_click 50 136
wait_until 5 test -s "$program_pid" || fail "the opener did not start its program"
no_box_comes 3 || fail "a box while the opener's program runs"
kill -9 "$(cat "$program_pid")"
no_box_comes 2 || true
expect_eq "boxes after the opener's program ended" 0 "$(brevant_boxes)"

# A row that is neither an address nor a file is never handed on.
printf '#!/bin/sh\necho called >>"%s"\nexit 0\n' "$SESSION_DIR/called" >"$opener"
double_click 50 149
box_says "File not found"
[[ ! -e $SESSION_DIR/called ]] || fail "the opener was called for a row that is no address"

# An accepted launch shows nothing.
double_click 50 136
wait_until 5 test -e "$SESSION_DIR/called" || fail "the opener was not called"
no_box_comes || true
expect_eq "boxes after a good launch" 0 "$(brevant_boxes)"
