#!/usr/bin/env bash
# brevant.exe's command line under wine, the cases of
# tests/scenarios/command_line.cases, which the Linux test reads too: --help and
# --version answer and start nothing; a wrong argument is one line and status 2;
# --add hands a text to the running Brevant (status 0), which refuses an empty text
# or a full list (status 1, told to the caller alone: the running Brevant shows no
# box); with none running, --add starts a Brevant process of its own and returns
# once the text is handed over. Addresses without an option are added each as --add
# adds it. Printed lines go to a console when there is one to print to (here files);
# without one, into a box, where --help reads as paragraphs and one option a line.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/desktop_test.sh"
source "$here/../scenarios/cases.sh"
CASES_SYSTEM=windows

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

# The cases, and what the list holds after them, are in tests/scenarios/command_line.cases.
cli_case() {
  local status=$1 out=$2 err=$3
  eval "set -- $4"
  run_cli "$status" "$out" "$err" "$@"
}

write_store $'[Settings]\n0=|one.example\n'
before=$(cat "$(STORE_FILE)")
each_case command_line "none running" 4 cli_case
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

# The list filled so that the runs end it at sixty.
cases command_line saved
saved=("${CASES[@]}")
first=$((60 - ${#saved[@]}))
rows=$'[Settings]\n0=|one.example\n'
for ((i = 1; i < first; i++)); do rows+="$i=|row$i.example"$'\n'; done
write_store "$rows"
# With none running (within the channel's deadline, and some room for wine on a busy
# machine): one Brevant starts and takes them all.
CLI_LIMIT=10 each_case command_line "started by --add" 4 cli_case
wait_until 10 _one_brevant || fail "not one Brevant running: $(brevant_pids | tr '\n' ' ')"
holder=$(brevant_pids)
session_track "$holder"
_SESSION_FOUND=""
wait_until 15 _session_find_window "$holder" || fail "the started Brevant showed no window"
BAR_WINDOW=$_SESSION_FOUND
settle_window "$BAR_WINDOW"

each_case command_line running 4 cli_case
each_case command_line full 4 cli_case
sleep 1.5
no_named Brevant || fail "the running Brevant shows a box for a command-line request"
log "ok: no box"

menu_pick "$MENU_SAVE"
i=$first
for c in "${saved[@]}"; do
  case_split 2 "$c"
  expect_eq "row $((i + 1))${CASE[0]:+ (${CASE[0]})}" "${CASE[1]}" "$(stored "$i")"
  i=$((i + 1))
done
expect_eq "no row 61" "" "$(stored 60)"
take_screenshot full_list
expect_eq "Brevants running" "$holder" "$(brevant_pids)"
cases_done command_line
