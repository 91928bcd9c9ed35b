#!/usr/bin/env bash
# --import and --export against the real program. Bad inputs (a missing file, a
# folder, a binary file, a file over 64 MB, a missing value) end with status 2 and
# one line, and change neither the list nor the store, and start nothing. --export
# with none running writes the saved list (to a file, or alone on standard output)
# and starts nothing. --import with none running starts one Brevant and returns;
# into a running one it adds in the file's order as drops would, skips rows already
# there, never lets the list pass sixty, says so in one line (status 1 when some did
# not fit), shows no box and saves nothing until Save List; --export then writes
# the rows not saved too. --export writes each row as the address it opens (a row
# that opens none is left out and counted), and --import of that file gives every
# row back; the store and the files beside it are never exported onto. Without a
# display --export works all the same, and with standard output closed it says so
# at once.
# The cases are in tests/scenarios/import_export.cases, which the wine test reads too.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"
source "$here/../scenarios/cases.sh"
source "$here/../scenarios/steps.sh"
CASES_SYSTEM=linux CLI_WAIT=30 OPEN_WAIT=5 CLI_ONE_LINE=1

session_start --wm

cd "$SESSION_DIR"
make_import_files
case_value store "$(STORE_FILE)"
case_value lock "$(dirname "$(STORE_FILE)")/.Brevant.conf.lock"
ln -s "$(STORE_FILE)" mine.conf

# None running: bad inputs, and --export of the saved list; nothing starts.
write_store $'[Settings]\n0=|one.test/\n1=/two.test/x\n2=https://three.test/&<>\n3=www.example.net/some page\n4=news:comp.lang.c\n5=example.com\n6=/tab.test/a\\tb\n'
before=$(cat "$(STORE_FILE)")
each_case import_export "none running" 4 cli_case
expect_eq "the store" "$before" "$(cat "$(STORE_FILE)")"
expect_eq "Brevants running" "" "$(brevant_pids)"
addresses saved
expect_eq "the saved list, exported" "$ADDRESSES" "$(hrefs saved.html)"
cmp saved.html <(sed 's/ADD_DATE="[0-9]*"/ADD_DATE="0"/' "$SPAWNED_OUT") >/dev/null 2>&1 ||
  cmp <(sed 's/ADD_DATE="[0-9]*"//' saved.html) <(sed 's/ADD_DATE="[0-9]*"//' "$SPAWNED_OUT") ||
  fail "standard output holds another file than saved.html"
[[ ! -e no ]] || fail "--export made a folder"
expect_eq "mine.conf, the link to the store" "$(STORE_FILE)" "$(readlink mine.conf)"

# Without a display, the saved list is exported all the same (cron, ssh, a console):
# no toolkit is started for a command that shows no window.
printf '#!/bin/sh\nexec env -u DISPLAY -u WAYLAND_DISPLAY "%s" "$@"\n' "$BREVANT_BIN" >no_display
chmod +x no_display
BREVANT_BIN=$PWD/no_display run_cli 0 "^Exported 6 addresses to nodisplay\.html" "^$" \
  --export nodisplay.html
cmp <(sed 's/ADD_DATE="[0-9]*"//' saved.html) <(sed 's/ADD_DATE="[0-9]*"//' nodisplay.html) ||
  fail "without a display, --export wrote another file than saved.html"
BREVANT_BIN=$PWD/no_display run_cli 0 "^<!DOCTYPE NETSCAPE" "^Exported 6 addresses to standard output" \
  --export -

# Standard output closed: no file the start opens takes its place, and it says so at once.
session_spawn closed bash -c 'exec "$0" --export - >&-' "$BREVANT_BIN"
wait_until 2 _session_not_alive "$SPAWNED_PID" ||
  fail "brevant --export - with standard output closed did not end within 2 s"
status=0
wait "$SPAWNED_PID" || status=$?
expect_eq "brevant --export - with standard output closed: status" 1 "$status"
says "^brevant: standard output cannot be written; nothing was written\.$" "$SPAWNED_ERR" ||
  fail "brevant --export - with standard output closed said: $(cat "$SPAWNED_ERR")"
expect_eq "the store" "$before" "$(cat "$(STORE_FILE)")"

# --import with none running: one Brevant starts, takes the file, and the start returns.
each_case import_export "starts one" 4 cli_case
wait_until 10 _one_brevant || fail "not one Brevant running: $(brevant_pids | tr '\n' ' ')"
holder=$(brevant_pids)
session_track "$holder"
wait_for_window "$holder" 10 >/dev/null

# Into the running Brevant: 5 rows now; 60 new addresses and 2 already there.
{
  printf '  http://two.test/  \n\nhttp://www.one.test/\n'
  for ((i = 1; i <= 60; i++)); do printf 'http://www.n%02d.test/\n' "$i"; done
} >list.txt
each_case import_export running 4 cli_case
# A named pipe (a shell's <(...)) is read as its writer gives it, to its end.
mkfifo pipe.html
timeout 20 cat firefox.html >pipe.html &
writer=$!
run_cli 0 "^No address added; 2 were already in the list; 1 skipped \(not a web address\)\.$" "^$" \
  --import pipe.html
wait "$writer" || fail "the pipe's writer was not read to its end"
addresses unsaved
expect_eq "the running Brevant's rows, unsaved, exported" "$ADDRESSES" "$(hrefs unsaved.html)"
expect_eq "the store, not saved by an import" "$before" "$(cat "$(STORE_FILE)")"
no_box_comes 1 || fail "the running Brevant shows a box for an import"

save_list
stored_case() {
  expect_eq "row $1${2:+ ($2)}" "$3" "$(stored $(($1 - 1)))"
}
each_case import_export stored 3 stored_case
run_cli 0 "^Exported 59 addresses to full\.html as a bookmark file; 1 row left out" "^$" --export full.html
expect_eq "addresses exported" 59 "$(hrefs full.html | wc -l)"
take_screenshot imported
_session_alive "$holder" || fail "the running Brevant ended"
cases_done import_export
