#!/usr/bin/env bash
# brevant.exe under wine: a start removes what an interrupted save left beside
# the store, and never a file of the user's that only looks like one.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/desktop_test.sh"

wine_session_start
write_store $'[Settings]\r\n0=|example.com\r\n'
folder=$(dirname "$(STORE_FILE)")
printf 'half a save' >"$folder/.Brevant.conf.brevant-save-Xy12Zq"
# A backup, a name as rsync gives its temporary files, the name of an
# interrupted save of earlier versions, and a file whose name only starts right.
users=(.Brevant.conf.backup .Brevant.conf.Ab3dE9 .Brevant.conf.xy12zq
  .Brevant.conf.brevant-save-Xy12Zq.old)
for name in "${users[@]}"; do printf 'the user%s own %s\r\n' "'s" "$name" >"$folder/$name"; done
sums() { (cd "$folder" && sha256sum "${users[@]}" 2>&1) || true; }
users_before=$(sums)
store_before=$(sha256sum <"$(STORE_FILE)")

start_bar
take_screenshot bar_after_start
expect_eq "the user's look-alike files after a start" "$users_before" "$(sums)"
[[ ! -e $folder/.Brevant.conf.brevant-save-Xy12Zq ]] || fail "the leftover of a save was kept"
expect_eq "the store after a start" "$store_before" "$(sha256sum <"$(STORE_FILE)")"
session_stop "$BREVANT_PID"
log "test_store_leftovers passed"
