#!/usr/bin/env bash
# brevant.exe's command line under wine, as on Linux: --help and --version
# answer and start nothing; a wrong argument is one line and status 2; --add
# hands a text to the running Brevant (status 0), which refuses an empty text or
# a full list (status 1, its box shown after the answer); with none running,
# --add starts one that takes the text. Printed lines go to a console when
# there is one to print to (here files); without one, into a box.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/desktop_test.sh"

wine_session_start
LIST_X=60 LIST_Y=300

# says PATTERN FILE: a line of FILE matches; "^$" stands for an empty file.
says() {
  if [[ $1 == '^$' ]]; then [[ ! -s $2 ]]; else tr -d '\r' <"$2" | grep -Eq -- "$1"; fi
}

# run_cli STATUS OUT_PATTERN ERR_PATTERN ARG...: a start that ends within 15 s.
run_cli() {
  local want=$1 out=$2 err=$3 status=0
  shift 3
  session_spawn cli "$BREVANT_BIN" "$@"
  wait_until 15 _session_not_alive "$SPAWNED_PID" || fail "brevant $* did not end"
  wait "$SPAWNED_PID" || status=$?
  expect_eq "brevant $*: status" "$want" "$status"
  says "$out" "$SPAWNED_OUT" || fail "brevant $*: standard output: $(cat "$SPAWNED_OUT")"
  says "$err" "$SPAWNED_ERR" || fail "brevant $*: standard error: $(cat "$SPAWNED_ERR")"
}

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
2|^$|^brevant: --add needs a text to add; see brevant --help$|--add
TABLE
expect_eq "the store" "$before" "$(cat "$(STORE_FILE)")"

# No console to print to: the same text in a box titled "Brevant".
wine "$BREVANT_EXE" --version >&- 2>&- </dev/null &
boxed=$!
session_track "$boxed"
box_says "Brevant 1.0.23" 15
wait_until 10 _session_not_alive "$boxed" || fail "brevant --version goes on after its box"

# --add with none running: this start becomes Brevant and takes the text.
rows=$'[Settings]\n0=|one.example\n'
for ((i = 1; i < 57; i++)); do rows+="$i=|row$i.example"$'\n'; done
write_store "$rows"
start_brevant --add "http://www.first.example/"
_SESSION_FOUND=""
wait_until 15 _session_find_window "$BREVANT_PID" || fail "brevant --add showed no window"
BAR_WINDOW=$_SESSION_FOUND
settle_window "$BAR_WINDOW"

while IFS='|' read -r status out err args; do
  eval "set -- $args"
  run_cli "$status" "$out" "$err" "$@"
done <<'TABLE'
0|^The text was added to the list of the Brevant running with .*Brevant\.conf\.$|^$|--add http://www.two.example/
1|^$|^brevant: nothing was added: the text is empty\.$|--add ''
0|^Brevant is already running with .*; it was brought forward\.$|^$|
0|added to the list|^$|--add 'http://www.ü.example/päth'
TABLE

# Full now: the answer comes at once, the running Brevant's box after it.
run_cli 1 "^$" "is full \(sixty items\)\.$" --add http://five.example/
box_says "The maximum limit of sixty items has been reached!"

menu_pick "$MENU_SAVE"
expect_eq "row 58 (--add with none running)" "|first.example/" "$(stored 57)"
expect_eq "row 59" "|two.example/" "$(stored 58)"
expect_eq "row 60 (beyond ASCII)" "|ü.example/päth" "$(stored 59)"
expect_eq "no row 61" "" "$(stored 60)"
take_screenshot full_list
