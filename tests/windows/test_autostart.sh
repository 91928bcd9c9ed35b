#!/usr/bin/env bash
# Start at sign-in under wine: --autostart=on writes the Run value "Brevant" as
# the installer's choice does (the quoted path of this brevant.exe), --autostart
# tells on or off, and off with the reason when the system's start-up settings
# (StartupApproved\Run, as Settings and Task Manager write it) turned it off;
# --autostart=on turns it on there again; --autostart=off removes the value and
# the system's note on it, and says so when there was nothing to remove. One line
# each, beside a running Brevant (no hand-over); 2 for a bad value.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../desktop/lib/session.sh"
source "$here/../desktop/lib/brevant.sh"
source "$here/lib/wine.sh"

wine_session_start
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
approved_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run'
exe_win=$(winepath -w "$BREVANT_EXE" 2>/dev/null </dev/null | tr -d '\r')

# run_wine OUT PROGRAM ARG...: a Windows program to its end, its status in WINE_STATUS.
run_wine() {
  local out=$1
  shift
  WINE_STATUS=0
  timeout 120 wine "$@" >"$out" 2>&1 </dev/null || WINE_STATUS=$?
}
# reg_value KEY NAME: the value's data as `reg query` shows it, or nothing.
reg_value() {
  run_wine "$SESSION_DIR/reg.out" reg query "$1" /v "$2"
  ((WINE_STATUS == 0)) || return 0
  tr -d '\r' <"$SESSION_DIR/reg.out" |
    awk -v n="$2" '$1 == n { sub(/^ *[^ ]+ +REG_[A-Z_]+ +/, ""); print; exit }'
}
# cli STATUS STDOUT STDERR ARG...: each stream is exactly the line given ("" for none).
cli() {
  local want=$1 out=$2 err=$3 status=0
  shift 3
  timeout 60 wine "$BREVANT_EXE" "$@" >"$SESSION_DIR/out" 2>"$SESSION_DIR/err" </dev/null ||
    status=$?
  expect_eq "brevant $*: status" "$want" "$status"
  expect_eq "brevant $*: standard output" "$out" "$(tr -d '\r' <"$SESSION_DIR/out")"
  expect_eq "brevant $*: standard error" "$err" "$(tr -d '\r' <"$SESSION_DIR/err")"
}

# A Brevant runs beside every one of these: none of them hands anything to it.
write_store $'[Settings]\n0=|one.example\n'
start_bar

on="Brevant starts when you sign in (HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Brevant)."
off="Brevant does not start when you sign in."
never="Brevant was not set to start when you sign in; nothing changed."
disabled="off (turned off in the system's start-up settings)"
# The table: expected status, standard output, standard error, the argument, and
# then what the Run value and the StartupApproved value hold ("" for none). A
# line "reg VALUE" writes StartupApproved as Settings does.
while IFS='|' read -r status out err arg run approved; do
  if [[ $status == reg ]]; then
    run_wine "$SESSION_DIR/reg.out" reg add "$approved_key" /v Brevant /t REG_BINARY /d "$out" /f
    expect_eq "reg add's status" 0 "$WINE_STATUS"
    continue
  fi
  cli "$status" "$out" "$err" "$arg"
  expect_eq "after $arg: the Run value" "$run" "$(reg_value "$run_key" Brevant)"
  expect_eq "after $arg: the StartupApproved value" "$approved" "$(reg_value "$approved_key" Brevant)"
done <<TABLE
0|off||--autostart||
0|$never||--autostart=off||
2||brevant: --autostart takes "on" or "off", not "maybe"; see brevant --help|--autostart=maybe||
0|$on||--autostart=on|"$exe_win"|
0|on||--autostart|"$exe_win"|
reg|030000000000000000000000
0|$disabled||--autostart|"$exe_win"|030000000000000000000000
0|$on||--autostart=on|"$exe_win"|020000000000000000000000
0|on||--autostart|"$exe_win"|020000000000000000000000
reg|030000000000000000000000
0|$off||--autostart=off||
0|off||--autostart||
0|$never||--autostart=off||
TABLE

# The running Brevant was left alone all along.
_session_alive "$BREVANT_PID" || fail "the running Brevant ended"
log "PASS"
