#!/usr/bin/env bash
# brevant.exe under wine, as a portable copy: started from a folder that holds
# a file named "portable" (as the zip's folder does), it keeps its list there,
# as Brevant.conf beside brevant.exe, and leaves %APPDATA%\Brevant alone; a
# second start of the copy meets the first (one Brevant per store), while a
# Brevant with the usual store runs beside it; --help names the copy's list.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../desktop/lib/session.sh"
source "$here/../desktop/lib/brevant.sh"
source "$here/lib/wine.sh"

wine_session_start

# The usual store, with a row of its own: the portable copy must not read or write it.
write_store $'[Settings]\r\n0=|usual.example\r\n'
cp "$(STORE_FILE)" "$SESSION_DIR/usual-before"
appdata=$(dirname "$(dirname "$(STORE_FILE)")")
appdata_before=$(cd "$appdata" && find . -path ./Microsoft -prune -o -print | sort)

# The copy, in a folder with a space in its name, as the zip unpacks it.
copy="$WINEPREFIX/drive_c/Portable Brevant/Brevant-$BREVANT_VERSION"
mkdir -p "$copy"
cp "$BREVANT_EXE" "$copy/brevant.exe"
printf 'This file makes Brevant keep its list in this folder.\r\n' >"$copy/portable"
printf '[Settings]\r\n0=|carried.example\r\n' >"$copy/Brevant.conf"
copy_win="C:\\Portable Brevant\\Brevant-$BREVANT_VERSION"
usual_bin=$BREVANT_BIN
cat >"$SESSION_DIR/bin/portable-brevant" <<EOF2
#!/bin/sh
exec wine '$copy_win\\brevant.exe' "\$@"
EOF2
chmod +x "$SESSION_DIR/bin/portable-brevant"

# The copy starts; a usual Brevant starts beside it (another store, another lock).
BREVANT_BIN=$SESSION_DIR/bin/portable-brevant start_bar
portable_pid=$BREVANT_PID
take_screenshot portable_copy
BREVANT_BIN=$usual_bin start_bar
usual_pid=$BREVANT_PID
_session_alive "$portable_pid" || fail "the portable copy ended"
log "ok: the portable copy and the usual Brevant run side by side (two stores)"
session_stop "$usual_pid"

# A second start of the copy hands its text to the first.
session_spawn again "$SESSION_DIR/bin/portable-brevant" --add "http://www.added.example/"
wait_until 15 _session_not_alive "$SPAWNED_PID" || fail "the second start of the copy did not end"
status=0
wait "$SPAWNED_PID" || status=$?
expect_eq "--add to the portable copy: status" 0 "$status"
tr -d '\r' <"$SPAWNED_OUT" | grep -qF "$copy_win\\Brevant.conf" || fail "it said: $(cat "$SPAWNED_OUT")"

# Save: the file beside brevant.exe holds both rows.
LIST_X=60 LIST_Y=300
menu_pick "$MENU_SAVE"
wait_until 5 grep -q 'added.example' "$copy/Brevant.conf" ||
  fail "Save wrote nothing beside the copy: $(cat "$copy/Brevant.conf")"
row() { tr -d '\r' <"$copy/Brevant.conf" | awk -v k="$1" -F= '$1 == k { sub(/^[^=]*=/, ""); print; exit }'; }
expect_eq "the copy's row 1" "|carried.example" "$(row 0)"
expect_eq "the copy's row 2" "|added.example/" "$(row 1)"
cmp "$SESSION_DIR/usual-before" "$(STORE_FILE)" || fail "the usual store changed"
expect_eq "%APPDATA%" "$appdata_before" "$(cd "$appdata" && find . -path ./Microsoft -prune -o -print | sort)"
log "ok: the portable copy saved beside itself, and nothing in %APPDATA%"
session_stop "$portable_pid"

# --help names the list of each.
help_says() {
  local out=$SESSION_DIR/help.out
  timeout 30 "$1" --help >"$out" 2>&1 </dev/null || fail "$1 --help failed"
  tr -d '\r' <"$out" | grep -qF -- "$2" || fail "$1 --help does not say '$2': $(cat "$out")"
}
help_says "$SESSION_DIR/bin/portable-brevant" "  $copy_win\\Brevant.conf"
help_says "$SESSION_DIR/bin/portable-brevant" "beside the program"
help_says "$usual_bin" 'AppData\Roaming\Brevant\Brevant.conf'
help_says "$usual_bin" 'named "portable"'
log "ok: --help names the list of each"
