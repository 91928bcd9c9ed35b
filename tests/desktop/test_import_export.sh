#!/usr/bin/env bash
# --import and --export against the real program. Bad inputs (a missing file, a
# folder, a binary file, a file over 64 MB, a missing value) end with status 2 and
# one line, and change neither the list nor the store, and start nothing. --export
# with none running writes the saved list (to a file, or alone on standard output)
# and starts nothing. --import with none running starts one Brevant and returns;
# into a running one it adds in the file's order as drops would, skips rows already
# there, never lets the list pass sixty, says so in one line (status 1 when some did
# not fit), shows no box and saves nothing until Save List; --export then writes
# the rows not saved too.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm

says() {
  if [[ $1 == '^$' ]]; then [[ ! -s $2 ]]; else grep -Eq -- "$1" "$2"; fi
}

# run_cli STATUS OUT_PATTERN ERR_PATTERN ARG...: a start that ends within 10 s.
# An argument "<FILE" as the last one feeds FILE to its standard input.
run_cli() {
  local want=$1 out=$2 err=$3 status=0 input=/dev/null
  shift 3
  if [[ ${!#} == '<'* ]]; then
    input=${!#}
    input=${input#<}
    set -- "${@:1:$#-1}"
  fi
  session_spawn cli bash -c 'exec "$@" <"$0"' "$input" "$BREVANT_BIN" "$@"
  wait_until 10 _session_not_alive "$SPAWNED_PID" || fail "brevant $* did not end within 10s"
  wait "$SPAWNED_PID" || status=$?
  expect_eq "brevant $*: status" "$want" "$status"
  says "$out" "$SPAWNED_OUT" || fail "brevant $*: standard output: $(head -c 300 "$SPAWNED_OUT")"
  says "$err" "$SPAWNED_ERR" || fail "brevant $*: standard error: $(cat "$SPAWNED_ERR")"
  [[ $err == '^$' ]] || expect_eq "brevant $*: lines on standard error" 1 "$(wc -l <"$SPAWNED_ERR")"
}

brevant_pids() {
  local exe w pid
  exe=$(readlink -f "$BREVANT_BIN")
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    xprop -id "$w" _NET_WM_PID 2>/dev/null | sed -nE 's/.* = ([0-9]+)$/\1/p'
  done | sort -u | while read -r pid; do
    [[ $(readlink -f "/proc/$pid/exe" 2>/dev/null) == "$exe" ]] && echo "$pid"
  done
  return 0
}
_one_brevant() { [[ $(brevant_pids | wc -l) == 1 ]]; }

# hrefs FILE: the addresses of a bookmark file, in order.
hrefs() { sed -nE 's/^ *<DT><A HREF="([^"]*)".*/\1/p' "$1"; }

cd "$SESSION_DIR"
mkdir folder
printf 'http://www.a.test/x\n\0\1\2binary' >binary.bin
truncate -s 65M huge.txt
: >empty.txt
printf '<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<DL><p>\r\n<DT><H3>Folder</H3>\r\n<DL><p>\r\n<DT><A HREF="https://www.Brevant.test/a?b=1&amp;c=2" ADD_DATE="1">A</A>\r\n</DL><p>\r\n<DT><A HREF="javascript:alert(1)">js</A>\r\n<dt><a href=http://two.test/>two</a>\r\n</DL><p>\r\n' >firefox.html

# None running: bad inputs, and --export of the saved list; nothing starts.
write_store $'[Settings]\n0=|one.test/\n1=/two.test/x\n2=https://three.test/&<>\n'
before=$(cat "$(STORE_FILE)")
while IFS='|' read -r status out err args; do
  eval "set -- $args"
  run_cli "$status" "$out" "$err" "$@"
done <<'TABLE'
2|^$|^brevant: cannot import missing\.html: there is no such file; nothing was added\.$|--import missing.html
2|^$|^brevant: cannot import folder: it is a folder; nothing was added\.$|--import folder
2|^$|^brevant: cannot import binary\.bin: it is neither a bookmark file nor a list of addresses \(not text\); nothing was added\.$|--import binary.bin
2|^$|^brevant: cannot import huge\.txt: it is larger than 64 MB; nothing was added\.$|--import huge.txt
2|^$|^brevant: cannot import standard input: it is neither a bookmark file nor a list of addresses|--import - '<binary.bin'
2|^$|^brevant: --import needs a file to import \("-" for standard input\); see brevant --help$|--import
2|^$|^brevant: --export needs a file to write|--export=
2|^$|one option at a time; "--export" is one too many|--import firefox.html --export x.html
1|^$|^brevant: cannot export to folder: it is a folder; nothing was written\.$|--export folder
1|^$|^brevant: cannot export to no/such\.html: there is no folder .*/no; nothing was written\.$|--export no/such.html
0|^Exported 3 addresses to saved\.html as a bookmark file\.$|^$|--export saved.html
0|^<!DOCTYPE NETSCAPE-Bookmark-file-1>|^Exported 3 addresses to standard output as a bookmark file\.$|--export -
TABLE
expect_eq "the store" "$before" "$(cat "$(STORE_FILE)")"
expect_eq "Brevants running" "" "$(brevant_pids)"
expect_eq "the saved list, exported" \
  $'http://www.one.test/\nhttp://two.test/x\nhttps://three.test/&amp;&lt;&gt;' "$(hrefs saved.html)"
cmp saved.html <(sed 's/ADD_DATE="[0-9]*"/ADD_DATE="0"/' "$SPAWNED_OUT") >/dev/null 2>&1 ||
  cmp <(sed 's/ADD_DATE="[0-9]*"//' saved.html) <(sed 's/ADD_DATE="[0-9]*"//' "$SPAWNED_OUT") ||
  fail "standard output holds another file than saved.html"
[[ ! -e no ]] || fail "--export made a folder"

# --import with none running: one Brevant starts, takes the file, and the start returns.
run_cli 0 "^Added 2 addresses; 1 skipped \(not a web address\)\. Save List keeps them\.$" "^$" \
  --import firefox.html
wait_until 10 _one_brevant || fail "not one Brevant running: $(brevant_pids | tr '\n' ' ')"
holder=$(brevant_pids)
session_track "$holder"
wait_for_window "$holder" 10 >/dev/null

# Into the running Brevant: 5 rows now; 60 new addresses and 2 already there.
{
  printf '  http://two.test/  \n\nhttp://www.one.test/\n'
  for ((i = 1; i <= 60; i++)); do printf 'http://www.n%02d.test/\n' "$i"; done
} >list.txt
while IFS='|' read -r status out err args; do
  eval "set -- $args"
  run_cli "$status" "$out" "$err" "$@"
done <<'TABLE'
2|^$|there is no such file|--import missing.html
2|^$|it is larger than 64 MB|--import huge.txt
0|^Exported 5 addresses to unsaved\.html as a bookmark file\.$|^$|--export unsaved.html
1|^$|^Added 55 addresses; 2 were already in the list; 5 did not fit \(the list holds 60\)\. Save List keeps them\.$|--import - '<list.txt'
0|^No address added; 2 were already in the list; 1 skipped \(not a web address\)\.$|^$|--import firefox.html
1|^$|^No address added: the file holds no address\.$|--import empty.txt
TABLE
# A named pipe (a shell's <(...)) is read as its writer gives it, to its end.
mkfifo pipe.html
timeout 20 cat firefox.html >pipe.html &
writer=$!
run_cli 0 "^No address added; 2 were already in the list; 1 skipped \(not a web address\)\.$" "^$" \
  --import pipe.html
wait "$writer" || fail "the pipe's writer was not read to its end"
expect_eq "the running Brevant's rows, unsaved, exported" \
  $'http://www.one.test/\nhttp://two.test/x\nhttps://three.test/&amp;&lt;&gt;\nhttps://www.Brevant.test/a?b=1&amp;c=2\nhttp://two.test/' \
  "$(hrefs unsaved.html)"
expect_eq "the store, not saved by an import" "$before" "$(cat "$(STORE_FILE)")"
sleep 1
no_named Brevant || fail "the running Brevant shows a box for an import"

menu_pick "$MENU_SAVE"
expect_eq "row 4 (the file's order, folders flattened; quoted for its =)" '"https://www.Brevant.test/a?b=1&c=2"' "$(stored 3)"
expect_eq "row 5" "/two.test/" "$(stored 4)"
expect_eq "row 6 (from standard input)" "|n01.test/" "$(stored 5)"
expect_eq "row 60" "|n55.test/" "$(stored 59)"
expect_eq "no row 61" "" "$(stored 60)"
run_cli 0 "^Exported 60 addresses to full\.html" "^$" --export full.html
expect_eq "addresses exported" 60 "$(hrefs full.html | wc -l)"
take_screenshot imported
_session_alive "$holder" || fail "the running Brevant ended"
