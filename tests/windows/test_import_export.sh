#!/usr/bin/env bash
# brevant.exe's --import and --export under wine, the cases of
# tests/scenarios/import_export.cases, which the Linux test reads too: bad inputs
# end with status 2 and change nothing; --export with none running writes the saved
# list and starts nothing; --import with none running starts one Brevant and
# returns; into a running one it adds as drops would, never past sixty, shows no box
# and saves nothing; --export then writes the rows not saved too (their text comes
# back from the running Brevant as a second window message).
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../desktop/lib/session.sh"
source "$here/../desktop/lib/brevant.sh"
source "$here/lib/wine.sh"
source "$here/../scenarios/cases.sh"
source "$here/../scenarios/steps.sh"
CASES_SYSTEM=windows CLI_WAIT=30 OPEN_WAIT=10

wine_session_start
LIST_X=60 LIST_Y=300

cd "$SESSION_DIR"
make_import_files
case_value store "C:\\users\\$(id -un)\\AppData\\Roaming\\Brevant\\Brevant.conf"

write_store $'[Settings]\n0=|one.test/\n1=/two.test/x\n2=https://three.test/&<>\n3=www.example.net/some page\n4=news:comp.lang.c\n5=example.com\n6=/tab.test/a\\tb\n'
before=$(cat "$(STORE_FILE)")
each_case import_export "none running" 4 cli_case
expect_eq "the store" "$before" "$(cat "$(STORE_FILE)")"
expect_eq "Brevants running" "" "$(brevant_pids)"
addresses saved
expect_eq "the saved list, exported" "$ADDRESSES" "$(hrefs saved.html)"
expect_eq "the list on standard output" "$(hrefs saved.html)" "$(hrefs "$SPAWNED_OUT")"

each_case import_export "starts one" 4 cli_case
wait_until 15 _one_brevant || fail "not one Brevant running: $(brevant_pids | tr '\n' ' ')"
holder=$(brevant_pids)
session_track "$holder"
_SESSION_FOUND=""
wait_until 15 _session_find_window "$holder" || fail "the started Brevant showed no window"
BAR_WINDOW=$_SESSION_FOUND
settle_window "$BAR_WINDOW"

{
  printf '  http://two.test/  \r\n\r\nhttp://www.one.test/\r\n'
  for ((i = 1; i <= 60; i++)); do printf 'http://www.n%02d.test/\r\n' "$i"; done
} >list.txt
each_case import_export running 4 cli_case
addresses unsaved
expect_eq "the running Brevant's rows, unsaved, exported" "$ADDRESSES" "$(hrefs unsaved.html)"
expect_eq "the store, not saved by an import" "$before" "$(cat "$(STORE_FILE)")"
no_box_comes 1.5 || fail "the running Brevant shows a box for an import"

save_list
stored_case() {
  expect_eq "row $1${2:+ ($2)}" "$3" "$(stored $(($1 - 1)))"
}
each_case import_export stored 3 stored_case
run_cli 0 "^Exported 59 addresses to full\.html as a bookmark file; 1 row left out" "^$" --export full.html
expect_eq "addresses exported" 59 "$(hrefs full.html | wc -l)"
take_screenshot imported
expect_eq "Brevants running" "$holder" "$(brevant_pids)"
cases_done import_export
