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
# The cases are in tests/scenarios/command_line.cases, which the wine test reads too.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"
source "$here/../scenarios/cases.sh"
source "$here/../scenarios/steps.sh"
CASES_SYSTEM=linux CLI_WAIT=30 OPEN_WAIT=5 CLI_ONE_LINE=1

session_start --wm

# The cases, and what the list holds after them, are in tests/scenarios/command_line.cases.
page="$SESSION_DIR/a page ü.html"
: >"$page"
case_value page "$page"
case_value page_url "file://$(sed 's/ /%20/g; s/ü/%C3%BC/g' <<<"$page")"

write_store $'[Settings]\n0=|one.example\n'
before=$(cat "$(STORE_FILE)")
each_case command_line "none running" 4 cli_case
expect_eq "the store" "$before" "$(cat "$(STORE_FILE)")"
expect_eq "Brevants running" "" "$(brevant_pids)"

# The list filled so that the runs end it at sixty.
cases command_line saved
saved=("${CASES[@]}")
first=$((60 - ${#saved[@]}))
rows=$'[Settings]\n0=|one.example\n'
for ((i = 1; i < first; i++)); do rows+="$i=|row$i.example"$'\n'; done
write_store "$rows"
# With none running (within the channel's deadline of 5 s, and some room for a busy
# machine): one Brevant starts and takes them all.
CLI_LIMIT=7 each_case command_line "started by --add" 4 cli_case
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

each_case command_line running 4 cli_case
each_case command_line full 4 cli_case
no_box_comes 1.5 || fail "the running Brevant shows a box for a command-line request"
log "ok: no box"

save_list
expect_stored_rows "" "$first" "${saved[@]}"
expect_eq "no row 61" "" "$(stored 60)"
take_screenshot full_list
_session_alive "$holder" || fail "the running Brevant ended"
expect_eq "Brevants running" "$holder" "$(brevant_pids)"
cases_done command_line
