#!/usr/bin/env bash
# brevant.exe under wine, as a portable copy: started from a folder that holds
# a file named "portable" (as the zip's folder does), it keeps its list there,
# as Brevant.conf beside brevant.exe, and leaves %APPDATA%\Brevant alone; a
# second start of the copy meets the first (one Brevant per store), while a
# Brevant with the usual store runs beside it; --help names the copy's list.
# The cases are in tests/scenarios/portable.cases, which the Linux test reads too.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../desktop/lib/session.sh"
source "$here/../desktop/lib/brevant.sh"
source "$here/lib/wine.sh"
source "$here/../scenarios/cases.sh"
source "$here/../scenarios/steps.sh"
CASES_SYSTEM=windows CLI_WAIT=30

wine_session_start

# The usual store, with a row of its own: the portable copy must not read or write it.
write_store $'[Settings]\r\n0=|usual.example\r\n'
cp "$(STORE_FILE)" "$SESSION_DIR/usual-before"
appdata=$(dirname "$(dirname "$(STORE_FILE)")")
appdata_before=$(cd "$appdata" && find . -path ./Microsoft -prune -o -print | sort)

# The copy, in a folder with a space in its name, as the zip unpacks it. What it
# carries, and what must come of it, are in tests/scenarios/portable.cases.
copy="$WINEPREFIX/drive_c/Portable Brevant/Brevant-$BREVANT_VERSION"
mkdir -p "$copy"
cp "$BREVANT_EXE" "$copy/brevant.exe"
printf 'This file makes Brevant keep its list in this folder.\r\n' >"$copy/portable"
copy_win="C:\\Portable Brevant\\Brevant-$BREVANT_VERSION"
case_value copy_list "$copy_win\\Brevant.conf"
winepath -w "$(STORE_FILE)" >"$SESSION_DIR/usual-list" 2>/dev/null </dev/null
case_value usual_list "$(tr -d '\r' <"$SESSION_DIR/usual-list")"
cases portable carried
carried=$'[Settings]\r\n'
for ((i = 0; i < ${#CASES[@]}; i++)); do carried+="$i=${CASES[i]}"$'\r\n'; done
printf '%s' "$carried" >"$copy/Brevant.conf"
usual_bin=$BREVANT_BIN
cat >"$SESSION_DIR/bin/portable-brevant" <<EOF2
#!/bin/sh
exec wine '$copy_win\\brevant.exe' "\$@"
EOF2
chmod +x "$SESSION_DIR/bin/portable-brevant"

# The copy starts; a usual Brevant starts beside it (another store, another claim).
BREVANT_BIN=$SESSION_DIR/bin/portable-brevant start_bar
portable_pid=$BREVANT_PID
take_screenshot portable_copy
BREVANT_BIN=$usual_bin start_bar
usual_pid=$BREVANT_PID
_session_alive "$portable_pid" || fail "the portable copy ended"
log "ok: the portable copy and the usual Brevant run side by side (two stores)"
session_stop "$usual_pid"

# A second start of the copy hands its text to the first.
copy_bin=$SESSION_DIR/bin/portable-brevant
each_case portable "second start" 3 second_start

# Save: the file beside brevant.exe holds the rows.
LIST_X=60 LIST_Y=300
BREVANT_PID=$portable_pid
save_list
expect_copy_saved
cmp "$SESSION_DIR/usual-before" "$(STORE_FILE)" || fail "the usual store changed"
expect_eq "%APPDATA%" "$appdata_before" "$(cd "$appdata" && find . -path ./Microsoft -prune -o -print | sort)"
log "ok: the portable copy saved beside itself, and nothing in %APPDATA%"
session_stop "$portable_pid"

# --help names the list of each.
help_case() {
  local out=$SESSION_DIR/help-$1.out bin=$usual_bin
  [[ $1 == usual ]] || bin=$SESSION_DIR/bin/portable-brevant
  timeout 30 "$bin" --help >"$out" 2>&1 </dev/null || fail "the $1 Brevant's --help failed"
  tr -d '\r' <"$out" | grep -qF -- "$2" || fail "the $1 Brevant's --help does not say '$2': $(cat "$out")"
  log "ok: the $1 Brevant's --help says '$2'"
}
each_case portable help 2 help_case
cases_done portable
