#!/usr/bin/env bash
# The command line against the real program: --help and --version answer and
# start nothing; a wrong argument is one line and status 2; --add hands a text
# to the running Brevant, which adds it as a drop would (status 0), refuses an
# empty text or a full list (status 1, told on the terminal only: the running
# Brevant shows no box), and saves nothing. With no Brevant running, --add
# starts one of its own (away from the caller's terminal and process group)
# and returns once the text is handed over, so that a loop of --add goes on.
# Addresses without an option are added each as --add adds it; a file's path
# becomes its file:// address.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm

# says PATTERN FILE: a line of FILE matches; "^$" stands for an empty file.
says() {
  if [[ $1 == '^$' ]]; then [[ ! -s $2 ]]; else grep -Eq -- "$1" "$2"; fi
}

# run_cli STATUS OUT_PATTERN ERR_PATTERN ARG...: a start that ends within
# CLI_LIMIT seconds (default 10).
run_cli() {
  local want=$1 out=$2 err=$3 status=0
  shift 3
  session_spawn cli "$BREVANT_BIN" "$@"
  wait_until "${CLI_LIMIT:-10}" _session_not_alive "$SPAWNED_PID" ||
    fail "brevant $* did not end within ${CLI_LIMIT:-10}s"
  wait "$SPAWNED_PID" || status=$?
  expect_eq "brevant $*: status" "$want" "$status"
  says "$out" "$SPAWNED_OUT" || fail "brevant $*: standard output: $(cat "$SPAWNED_OUT")"
  says "$err" "$SPAWNED_ERR" || fail "brevant $*: standard error: $(cat "$SPAWNED_ERR")"
  [[ $want == 0 ]] || expect_eq "brevant $*: lines on standard error" 1 "$(wc -l <"$SPAWNED_ERR")"
  [[ $out != '^The '* ]] || expect_eq "brevant $*: lines on standard output" 1 "$(wc -l <"$SPAWNED_OUT")"
}

# brevant_pids: the processes of this program with a window on this (private) display.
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

# No Brevant running: none of these starts one, or touches the store.
write_store $'[Settings]\n0=|one.example\n'
before=$(cat "$(STORE_FILE)")
while IFS='|' read -r status out err args; do
  eval "set -- $args"
  run_cli "$status" "$out" "$err" "$@"
done <<'TABLE'
0|^Usage: brevant|^$|--help
0|--add TEXT|^$|-h
0|^Brevant 1\.0\.23$|^$|--version
0|^Brevant 1\.0\.23$|^$|-v
2|^$|^brevant: unknown argument "--nonsense"; see brevant --help$|--nonsense
2|^$|^brevant: unknown argument "-x"; see brevant --help$|-x http://x.example
2|^$|^brevant: --add needs a text to add; see brevant --help$|--add
2|^$|one option at a time; "-v" is one too many|--help -v
2|^$|"--help" among the addresses|http://x.example --help
TABLE
expect_eq "the store" "$before" "$(cat "$(STORE_FILE)")"
expect_eq "Brevants running" "" "$(brevant_pids)"

# --add with none running, three times in a row: each returns within the
# channel's deadline (5 s, and some room for a busy machine), the first having
# started one Brevant that takes all three.
rows=$'[Settings]\n0=|one.example\n'
for ((i = 1; i < 50; i++)); do rows+="$i=|row$i.example"$'\n'; done
write_store "$rows"
for u in first second third; do
  CLI_LIMIT=7 run_cli 0 "^The text was added to the list of the Brevant running with .*Brevant\.conf\.$" \
    "^$" --add "http://www.$u.example/"
done
wait_until 10 _one_brevant || fail "not one Brevant running: $(brevant_pids | tr '\n' ' ')"
holder=$(brevant_pids)
session_track "$holder"
BAR_WINDOW=$(wait_for_window "$holder" 10)
# Its own process: not in the caller's session or process group, nothing of its terminal.
read -r sid pgid < <(ps -o sid=,pgid= -p "$holder")
read -r my_sid my_pgid < <(ps -o sid=,pgid= -p $$)
[[ $sid != "$my_sid" && $pgid != "$my_pgid" ]] ||
  fail "the started Brevant is in the caller's session ($sid) or group ($pgid)"
for fd in 0 1 2; do
  expect_eq "the started Brevant's descriptor $fd" /dev/null "$(readlink "/proc/$holder/fd/$fd")"
done

page="$SESSION_DIR/a page ü.html"
: >"$page"
while IFS='|' read -r status out err args; do
  eval "set -- $args"
  run_cli "$status" "$out" "$err" "$@"
done <<'TABLE'
0|^The text was added to the list of the Brevant running with .*Brevant\.conf\.$|^$|--add http://www.two.example/
0|added to the list|^$|'--add=http://three.example/a?b=c'
1|^$|^brevant: nothing was added: the text is empty\.$|--add ''
1|^$|^brevant: nothing was added: the text is empty\.$|--add $'\n \n'
0|^Usage:|^$|--help
0|^Brevant is already running with .*; it was brought forward\.$|^$|
0|added to the list|^$|--add $'http://www.four.example/\nsecond line'
0|^The 3 texts were added to the list of the Brevant running with .*Brevant\.conf\.$|^$|http://www.five.example/ 'six.example/?x=1' "$page"
2|^$|"-seven" among the addresses|http://www.eight.example/ -seven
1|^$|^brevant: 1 of 2 texts was added to the list of the Brevant running with .*; 1 was not: the list is full \(sixty items\)\.$|-- -seven http://www.eight.example/
TABLE

# The list is full (sixty): each caller is told on its terminal, and the running
# Brevant shows nothing.
for u in a b c d; do
  run_cli 1 "^$" "^brevant: nothing was added: the list of the Brevant running with .* is full \(sixty items\)\.$" \
    --add "http://$u.example/"
done
run_cli 1 "^$" "^brevant: nothing was added: the list of the Brevant running with .* is full \(sixty items\)\.$" \
  http://e.example/ http://f.example/
sleep 1.5
no_named Brevant || fail "the running Brevant shows a box for a command-line request"
log "ok: no box"

menu_pick "$MENU_SAVE"
expect_eq "row 51 (--add with none running)" "|first.example/" "$(stored 50)"
expect_eq "row 52" "|second.example/" "$(stored 51)"
expect_eq "row 53" "|third.example/" "$(stored 52)"
expect_eq "row 54" "|two.example/" "$(stored 53)"
# (a value with "=" is written in quotes)
expect_eq "row 55" '"/three.example/a?b=c"' "$(stored 54)"
expect_eq "row 56 (its line break taken out)" "|four.example/second line" "$(stored 55)"
expect_eq "row 57 (addresses as arguments, in order)" "|five.example/" "$(stored 56)"
expect_eq "row 58" '"six.example/?x=1"' "$(stored 57)"
expect_eq "row 59 (a file's path)" "file://$(sed 's/ /%20/g; s/ü/%C3%BC/g' <<<"$page")" "$(stored 58)"
expect_eq "row 60 (after --)" "-seven" "$(stored 59)"
expect_eq "no row 61" "" "$(stored 60)"
take_screenshot full_list
_session_alive "$holder" || fail "the running Brevant ended"
expect_eq "Brevants running" "$holder" "$(brevant_pids)"
