#!/usr/bin/env bash
# brevant.exe's command line under wine, the cases of
# tests/scenarios/command_line.cases, which the Linux test reads too: --help and
# --version answer and start nothing; a wrong argument is one line and status 2;
# --add hands a text to the running Brevant (status 0), which refuses an empty text
# or a full list (status 1, told to the caller alone: the running Brevant shows no
# box); with none running, --add starts a Brevant process of its own and returns
# once the text is handed over. Addresses without an option are added each as --add
# adds it. Printed lines go to a console when there is one to print to (here files);
# without one, into a box, where --help reads as paragraphs and one option a line,
# in a box that fits a screen of 768 pixels and speaks of Windows alone.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/desktop_test.sh"
source "$here/../scenarios/cases.sh"
source "$here/../scenarios/steps.sh"
CASES_SYSTEM=windows CLI_WAIT=30 OPEN_WAIT=10

wine_session_start
LIST_X=60 LIST_Y=300

# The cases, and what the list holds after them, are in tests/scenarios/command_line.cases.

write_store $'[Settings]\n0=|one.example\n'
before=$(cat "$(STORE_FILE)")
each_case command_line "none running" 4 cli_case
expect_eq "the store" "$before" "$(cat "$(STORE_FILE)")"
expect_eq "Brevants running" "" "$(brevant_pids)"

# No console to print to: the same text in a box titled "Brevant"; each start's box
# is read once, for all of its lines.
boxed_args="" boxed_pid="" box_text=""
close_box() {
  [[ -n $boxed_pid ]] || return 0
  xdotool windowfocus --sync "$(wait_for_named Brevant 5)" 2>/dev/null || true
  xdotool key Return
  wait_until 5 no_named Brevant || fail "the box of brevant $boxed_args did not close"
  wait_until 10 _session_not_alive "$boxed_pid" || fail "brevant $boxed_args goes on after its box"
  boxed_pid=""
}
boxed_case() {
  local args=$1 line=$2 next=$3
  if [[ $args != "$boxed_args" ]]; then
    close_box
    boxed_args=$args
    eval "set -- $args"
    wine "$BREVANT_EXE" "$@" >&- 2>&- </dev/null &
    boxed_pid=$!
    session_track "$boxed_pid"
    wait_for_named Brevant 15 >/dev/null
    box_text=$(window_text Brevant | tr -d '\r')
    printf '%s\n' "$box_text" >"$SESSION_DIR/logs/box${args//[^a-z]/_}.txt"
    take_screenshot "box${args//[^a-z]/_}"
    if grep -E '[^ ]  +[^ ]' <<<"$box_text"; then fail "columns made of spaces in the box of brevant $args"; fi
    if grep -E 'Linux|XDG' <<<"$box_text"; then fail "the box of brevant $args speaks of Linux"; fi
    # Whole on a screen of 768 pixels, with its title bar and a taskbar.
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$(wait_for_named Brevant 5)" | grep -E '^(WIDTH|HEIGHT)=')"
    ((HEIGHT <= 680)) || fail "the box of brevant $args is ${WIDTH}x$HEIGHT pixels: too high for a screen of 768"
  fi
  grep -qxF -- "$line" <<<"$box_text" ||
    fail "the box of brevant $args has no line of its own '$line': $box_text"
  if [[ -n $next ]]; then
    grep -A1 -xF -- "$line" <<<"$box_text" | tail -n 1 | grep -qF -- "$next" ||
      fail "the box of brevant $args: the line after '$line' does not hold '$next': $box_text"
  fi
  log "ok: the box of brevant $args has the line '$line'${next:+, and '$next' on the next}"
}
each_case command_line "in a box" 3 boxed_case
close_box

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
no_box_comes 1.5 || fail "the running Brevant shows a box for a command-line request"
log "ok: no box"

save_list
expect_stored_rows "" "$first" "${saved[@]}"
expect_eq "no row 61" "" "$(stored 60)"
take_screenshot full_list
expect_eq "Brevants running" "$holder" "$(brevant_pids)"
cases_done command_line
