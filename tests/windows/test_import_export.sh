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
CASES_SYSTEM=windows

wine_session_start
LIST_X=60 LIST_Y=300

says() {
  if [[ $1 == '^$' ]]; then [[ ! -s $2 ]]; else tr -d '\r' <"$2" | grep -Eq -- "$1"; fi
}

# run_cli STATUS OUT_PATTERN ERR_PATTERN ARG...: a start that ends within 20 s. An
# argument "<FILE" as the last one feeds FILE to its standard input.
run_cli() {
  local want=$1 out=$2 err=$3 status=0 input=/dev/null
  shift 3
  if [[ ${!#} == '<'* ]]; then
    input=${!#}
    input=${input#<}
    set -- "${@:1:$#-1}"
  fi
  session_spawn cli bash -c 'exec "$@" <"$0"' "$input" "$BREVANT_BIN" "$@"
  wait_until 20 _session_not_alive "$SPAWNED_PID" || fail "brevant $* did not end within 20s"
  wait "$SPAWNED_PID" || status=$?
  expect_eq "brevant $*: status" "$want" "$status"
  says "$out" "$SPAWNED_OUT" || fail "brevant $*: standard output: $(head -c 300 "$SPAWNED_OUT")"
  says "$err" "$SPAWNED_ERR" || fail "brevant $*: standard error: $(cat "$SPAWNED_ERR")"
}

brevant_pids() {
  local w pid
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    xprop -id "$w" _NET_WM_PID 2>/dev/null | sed -nE 's/.* = ([0-9]+)$/\1/p'
  done | sort -u | while read -r pid; do
    tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qi 'brevant\.exe$' && echo "$pid"
  done
  return 0
}
_one_brevant() { [[ $(brevant_pids | wc -l) == 1 ]]; }

hrefs() { tr -d '\r' <"$1" | sed -nE 's/^ *<DT><A HREF="([^"]*)".*/\1/p'; }

cd "$SESSION_DIR"
mkdir folder
printf 'http://www.a.test/x\n\0\1\2binary' >binary.bin
truncate -s 65M huge.txt
: >empty.txt
printf '<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<DL><p>\r\n<DT><H3>Folder</H3>\r\n<DL><p>\r\n<DT><A HREF="https://www.Brevant.test/a?b=1&amp;c=2" ADD_DATE="1">A</A>\r\n</DL><p>\r\n<DT><A HREF="javascript:alert(1)">js</A>\r\n<dt><a href=http://two.test/>two</a>\r\n</DL><p>\r\n' >firefox.html

# The cases, and what the lists hold after them, are in tests/scenarios/import_export.cases.
cli_case() {
  local status=$1 out=$2 err=$3
  eval "set -- $4"
  run_cli "$status" "$out" "$err" "$@"
}
# addresses SECTION: ADDRESSES, the addresses of the section, one a line.
addresses() {
  cases import_export "$1"
  ADDRESSES=$(printf '%s\n' "${CASES[@]}")
}

write_store $'[Settings]\n0=|one.test/\n1=/two.test/x\n2=https://three.test/&<>\n'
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
sleep 1.5
no_named Brevant || fail "the running Brevant shows a box for an import"

menu_pick "$MENU_SAVE"
stored_case() {
  expect_eq "row $1${2:+ ($2)}" "$3" "$(stored $(($1 - 1)))"
}
each_case import_export stored 3 stored_case
run_cli 0 "^Exported 60 addresses to full\.html" "^$" --export full.html
expect_eq "addresses exported" 60 "$(hrefs full.html | wc -l)"
take_screenshot imported
expect_eq "Brevants running" "$holder" "$(brevant_pids)"
cases_done import_export
