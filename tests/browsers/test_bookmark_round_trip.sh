#!/usr/bin/env bash
# Real browsers import the bookmark file Brevant writes, and hold every full address.
#   test_bookmark_round_trip.sh firefox|chromium
# firefox: Debian's firefox-esr, headless, imports the file as its profile's
#   bookmarks.html at start-up (browser.places.importBookmarksHTML) and writes its
#   own export at a clean quit (browser.bookmarks.autoExportHTML, quit through
#   Marionette); the export must hold every address, and Brevant's reader must
#   take them back from it.
# chromium: Debian's chromium, under Xvfb, imports the file at its first run
#   (distribution.import_bookmarks_from_file in /etc/chromium/initial_preferences,
#   machine-wide: written for the run under a lock, then put back as it was); its
#   Bookmarks JSON must hold every address.
# Installs nothing: a browser (or jq, or root for Chromium's machine-wide file)
# that is missing is a skip (status 77) with a line saying so.
# Environment: BOOKMARK_FILE_TOOL (the reader and writer, tests/browsers).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
browser=${1:-}
tool=${BOOKMARK_FILE_TOOL:?BOOKMARK_FILE_TOOL names bookmark_file_tool}

# shellcheck source=tests/browsers/lib/needs.sh
source "$here/lib/needs.sh"
needs_browser "$browser"

# shellcheck source=tests/desktop/lib/session.sh
source "$here/../desktop/lib/session.sh"
# shellcheck source=tests/browsers/lib/marionette.sh
source "$here/lib/marionette.sh"
# shellcheck source=tests/browsers/lib/profiles.sh
source "$here/lib/profiles.sh"

# The rows of the list, and the address each browser stores for it: hosts in
# punycode, what a URL may not hold percent-encoded.
long=$(printf 'p%.0s' {1..1989})
rows=(
  "|example.test/a"
  "/plain.test/b?x=1&y=2"
  "https://secure.test/q?a=\"b\"&c=<d>"
  "|bücher.test/straße"
  "https://a.test/it's"
  "ftp://files.test/pub/"
  "mailto:someone@example.test"
  "/space.test/a b"
  "|long.test/$long"
)
held=(
  "http://www.example.test/a"
  "http://plain.test/b?x=1&y=2"
  "https://secure.test/q?a=%22b%22&c=%3Cd%3E"
  "http://www.xn--bcher-kva.test/stra%C3%9Fe"
  "https://a.test/it's"
  "ftp://files.test/pub/"
  "mailto:someone@example.test"
  "http://space.test/a%20b"
  "http://www.long.test/$long"
)
[[ ${#rows[8]} -eq 2000 ]] || fail "the long row is ${#rows[8]} characters, not 2000"

# shellcheck disable=SC2119 # no window manager, no tray
session_start
work=$SESSION_DIR/work
mkdir -p "$work"
printf '%s\n' "${rows[@]}" >"$work/rows.txt"
"$tool" write "$work/rows.txt" "$work/written.html" || fail "the writer failed"
log "written: $(wc -l <"$work/written.html") lines, $(wc -c <"$work/written.html") bytes"

# expect_addresses FILE WHAT: FILE holds exactly the addresses of held, in order.
expect_addresses() {
  local file=$1 what=$2 i
  mapfile -t got <"$file"
  for ((i = 0; i < ${#held[@]} || i < ${#got[@]}; i++)); do
    [[ ${got[i]-} == "${held[i]-}" ]] && continue
    printf 'row %d: %s\n  expected %s\n  got      %s\n' "$i" "${rows[i]-}" \
      "${held[i]-(none)}" "${got[i]-(none)}" >&2
    fail "$what does not hold the written addresses"
  done
  log "$what holds all ${#held[@]} addresses"
}

show_round_trip() {  # the first few addresses that went in and came out
  local i
  for ((i = 0; i < ${#rows[@]} - 1; i++)); do
    log "  row ${rows[i]}  ->  ${got[i]}"
  done
  log "  row |long.test/p...p (2000 characters)  ->  ${got[i]:0:30}... (${#got[i]} characters)"
}

run_firefox() {
  local profile=$work/firefox-profile
  mkdir -p "$profile"
  cp "$work/written.html" "$profile/bookmarks.html"
  firefox_user_js "$profile"
  session_on_exit end_profile_processes "$profile"
  MOZ_HEADLESS=1 HOME=$work session_spawn firefox \
    firefox-esr --profile "$profile" --no-remote -marionette about:blank
  local pid=$SPAWNED_PID
  # The import runs once Places starts; Firefox then sets the pref back to false.
  wait_until 180 grep -q '"browser.places.importBookmarksHTML", false' "$profile/prefs.js" \
    2>/dev/null || fail "Firefox did not import bookmarks.html within 180 s"
  wait_until 60 test -s "$profile/MarionetteActivePort" || fail "no Marionette port"
  log "Firefox imported the file; quitting it cleanly"
  marionette_quit "$(<"$profile/MarionetteActivePort")" 60 ||
    fail "Firefox did not accept Marionette's quit: ${MARIONETTE_REPLY:-no answer}"
  wait_until 120 _session_not_alive "$pid" || fail "Firefox did not end within 120 s of its quit"
  grep -q 'LAST_MODIFIED=' "$profile/bookmarks.html" ||
    fail "Firefox did not write its own bookmarks.html at the quit"
  cp "$profile/bookmarks.html" "$work/firefox-export.html"
  "$tool" read "$work/firefox-export.html" >"$work/firefox-addresses.txt" 2>"$work/firefox-read.err"
  expect_addresses "$work/firefox-addresses.txt" "Firefox's own export, read back by Brevant's reader"
  show_round_trip
}

run_chromium() {
  local data=$work/chromium-data
  chromium_first_run_import "$data" "$work/written.html" "$work" "${#held[@]}"
  local bookmarks=$data/Default/Bookmarks
  jq -r '.roots | (.bookmark_bar, .other, .synced) | .. | objects | select(.type? == "url") | .url' \
    "$bookmarks" >"$work/chromium-addresses.txt"
  expect_addresses "$work/chromium-addresses.txt" "Chromium's Bookmarks"
  show_round_trip
}

"run_$browser"
