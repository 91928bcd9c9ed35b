#!/usr/bin/env bash
# brevant.exe's command line under wine, as on Linux: --help and --version
# answer and start nothing; a wrong argument is one line and status 2; --add
# hands a text to the running Brevant (status 0), which refuses an empty text or
# a full list (status 1, told to the caller alone: the running Brevant shows no
# box); with none running, --add starts a Brevant process of its own and
# returns once the text is handed over. Addresses without an option are added
# each as --add adds it. Printed lines go to a console when there is one to
# print to (here files); without one, into a box, where --help reads as
# paragraphs and one option a line.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../desktop/lib/session.sh"
source "$here/../desktop/lib/brevant.sh"
source "$here/lib/wine.sh"

wine_session_start
LIST_X=60 LIST_Y=300

# says PATTERN FILE: a line of FILE matches; "^$" stands for an empty file.
says() {
  if [[ $1 == '^$' ]]; then [[ ! -s $2 ]]; else tr -d '\r' <"$2" | grep -Eq -- "$1"; fi
}

# run_cli STATUS OUT_PATTERN ERR_PATTERN ARG...: a start that ends within
# CLI_LIMIT seconds (default 15).
run_cli() {
  local want=$1 out=$2 err=$3 status=0
  shift 3
  session_spawn cli "$BREVANT_BIN" "$@"
  wait_until "${CLI_LIMIT:-15}" _session_not_alive "$SPAWNED_PID" ||
    fail "brevant $* did not end within ${CLI_LIMIT:-15}s"
  wait "$SPAWNED_PID" || status=$?
  expect_eq "brevant $*: status" "$want" "$status"
  says "$out" "$SPAWNED_OUT" || fail "brevant $*: standard output: $(cat "$SPAWNED_OUT")"
  says "$err" "$SPAWNED_ERR" || fail "brevant $*: standard error: $(cat "$SPAWNED_ERR")"
}

# brevant_pids: the processes of brevant.exe with a window on this (private) display.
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

# --help in a box: paragraphs as whole lines (the box wraps them to its width), each
# option on a line of its own and its description on the next, no columns of spaces.
wine "$BREVANT_EXE" --help >&- 2>&- </dev/null &
boxed=$!
session_track "$boxed"
wait_for_named Brevant 15 >/dev/null
help_text=$(window_text Brevant | tr -d '\r')
printf '%s\n' "$help_text" >"$SESSION_DIR/logs/help_box.txt"
take_screenshot help_box
grep -qx -- '--add TEXT' <<<"$help_text" || fail "no line of its own for --add TEXT: $help_text"
grep -qx -- '-h, --help' <<<"$help_text" || fail "no line of its own for -h, --help: $help_text"
grep -A1 -x -- '-v, --version' <<<"$help_text" | tail -n 1 | grep -q 'version' ||
  fail "the description of --version is not on the line after it: $help_text"
grep -qx 'Without an option, Brevant starts, or brings forward the Brevant already running with the same list\.' \
  <<<"$help_text" || fail "a paragraph is cut into lines: $help_text"
if grep -E '[^ ]  +[^ ]' <<<"$help_text"; then fail "columns made of spaces in the box"; fi
log "ok: the box of --help"
xdotool key Return
wait_until 10 _session_not_alive "$boxed" || fail "brevant --help goes on after its box"

# --add with none running, three times in a row: each returns within the channel's
# deadline (and some room for wine on a busy machine), the first having started
# one Brevant that takes all three.
rows=$'[Settings]\n0=|one.example\n'
for ((i = 1; i < 52; i++)); do rows+="$i=|row$i.example"$'\n'; done
write_store "$rows"
for u in first second third; do
  CLI_LIMIT=10 run_cli 0 "^The text was added to the list of the Brevant running with .*Brevant\.conf\.$" \
    "^$" --add "http://www.$u.example/"
done
wait_until 10 _one_brevant || fail "not one Brevant running: $(brevant_pids | tr '\n' ' ')"
holder=$(brevant_pids)
session_track "$holder"
_SESSION_FOUND=""
wait_until 15 _session_find_window "$holder" || fail "the started Brevant showed no window"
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
0|^The 3 texts were added to the list of the Brevant running with .*Brevant\.conf\.$|^$|http://www.five.example/ http://www.six.example/ 'http://www.seven.example/'
TABLE

# Full now: each caller is told, and the running Brevant shows nothing.
for u in a b c d; do
  run_cli 1 "^$" "is full \(sixty items\)\.$" --add "http://$u.example/"
done
sleep 1.5
no_named Brevant || fail "the running Brevant shows a box for a command-line request"
log "ok: no box"

menu_pick "$MENU_SAVE"
expect_eq "row 53 (--add with none running)" "|first.example/" "$(stored 52)"
expect_eq "row 54" "|second.example/" "$(stored 53)"
expect_eq "row 55" "|third.example/" "$(stored 54)"
expect_eq "row 56" "|two.example/" "$(stored 55)"
expect_eq "row 57 (beyond ASCII)" "|ü.example/päth" "$(stored 56)"
expect_eq "row 58 (addresses as arguments, in order)" "|five.example/" "$(stored 57)"
expect_eq "row 59" "|six.example/" "$(stored 58)"
expect_eq "row 60" "|seven.example/" "$(stored 59)"
expect_eq "no row 61" "" "$(stored 60)"
take_screenshot full_list
expect_eq "Brevants running" "$holder" "$(brevant_pids)"
