#!/usr/bin/env bash
# The command line against the real program: --help and --version answer and
# start nothing; a wrong argument is one line and status 2; --add hands a text
# to the running Brevant, which adds it as a drop would (status 0), refuses an
# empty text or a full list (status 1, the list's own box shown after the
# answer), and saves nothing; with no Brevant running, --add starts one that
# takes the text.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm

# says PATTERN FILE: a line of FILE matches; "^$" stands for an empty file.
says() {
  if [[ $1 == '^$' ]]; then [[ ! -s $2 ]]; else grep -Eq -- "$1" "$2"; fi
}

# run_cli STATUS OUT_PATTERN ERR_PATTERN ARG...: a start that ends within 10 s.
run_cli() {
  local want=$1 out=$2 err=$3 status=0
  shift 3
  session_spawn cli "$BREVANT_BIN" "$@"
  wait_until 10 _session_not_alive "$SPAWNED_PID" || fail "brevant $* did not end"
  wait "$SPAWNED_PID" || status=$?
  expect_eq "brevant $*: status" "$want" "$status"
  says "$out" "$SPAWNED_OUT" || fail "brevant $*: standard output: $(cat "$SPAWNED_OUT")"
  says "$err" "$SPAWNED_ERR" || fail "brevant $*: standard error: $(cat "$SPAWNED_ERR")"
  [[ $want == 0 ]] || expect_eq "brevant $*: lines on standard error" 1 "$(wc -l <"$SPAWNED_ERR")"
}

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
2|^$|^brevant: unknown argument "http://x\.example"; see brevant --help$|http://x.example
2|^$|^brevant: --add needs a text to add; see brevant --help$|--add
2|^$|one option at a time; "-v" is one too many|--help -v
TABLE
expect_eq "the store" "$before" "$(cat "$(STORE_FILE)")"

# --add with none running: this start becomes Brevant and takes the text.
rows=$'[Settings]\n0=|one.example\n'
for ((i = 1; i < 56; i++)); do rows+="$i=|row$i.example"$'\n'; done
write_store "$rows"
start_brevant --add "http://www.first.example/"
BAR_WINDOW=$(wait_for_window "$BREVANT_PID" 10)
wait_for_line "$BREVANT_OUT" "^Brevant started and added the text to its list\.$"
holder=$BREVANT_PID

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
TABLE

# The list is full now (sixty): the running Brevant answers at once, and only then
# shows its box.
run_cli 1 "^$" "^brevant: nothing was added: the list of the Brevant running with .* is full \(sixty items\)\.$" \
  --add http://five.example/
box_says "The maximum limit of sixty items has been reached!"

menu_pick "$MENU_SAVE"
expect_eq "row 57 (--add with none running)" "|first.example/" "$(stored 56)"
expect_eq "row 58" "|two.example/" "$(stored 57)"
# (a value with "=" is written in quotes)
expect_eq "row 59" '"/three.example/a?b=c"' "$(stored 58)"
expect_eq "row 60 (its line break taken out)" "|four.example/second line" "$(stored 59)"
expect_eq "no row 61" "" "$(stored 60)"
take_screenshot full_list
_session_alive "$holder" || fail "the running Brevant ended"
