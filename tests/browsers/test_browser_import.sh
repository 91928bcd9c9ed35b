#!/usr/bin/env bash
# --import reads what real browsers keep in their profiles, in a home of the test's own
# (HOME and XDG_CONFIG_HOME point there), and what arrives in the list is what the
# browser itself shows: the toolbar's links first, then the menu's and the other
# bookmarks', each in the browser's order.
#   test_browser_import.sh firefox|chromium
# firefox: Debian's firefox-esr makes its default profile (a headless screenshot run),
#   imports tests/browsers/fixtures/browser_bookmarks.html at its next start (nested
#   folders, a toolbar folder, separators, a bookmarklet, a place: query, non-ASCII
#   titles and addresses) and is left running: `--import firefox` reads its places.sqlite
#   under its lock, with the newest bookmarks still in its write-ahead log. After a clean
#   quit, its own export (bookmarks.html) is what the list must hold, from
#   `--import firefox`, `--import PROFILE/places.sqlite` and, folder by folder, `--folder`.
#   Another SQLite database of the profile (cookies.sqlite), Firefox's compressed
#   backups of its bookmarks and a damaged copy of places.sqlite: status 2, one line,
#   the list unchanged.
# chromium: Debian's chromium, under Xvfb, imports the same file at its first run into
#   its Default profile (machine-wide /etc/chromium/initial_preferences, under the lock
#   the round-trip test takes); its Bookmarks, read with jq, is what the list must hold,
#   from `--import chromium` and `--import PROFILE/Default/Bookmarks`. A truncated copy:
#   status 2, one line, the list unchanged.
# Every start of a browser is hermetic: no network is asked for (the fixture's hosts are
# .test), its profile is the test's, and it is ended by its own pid.
# Environment: BREVANT_BIN (the program).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
browser=${1:-}

# shellcheck source=tests/browsers/lib/needs.sh
source "$here/lib/needs.sh"
needs_browser "$browser"

# shellcheck source=tests/desktop/lib/session.sh
source "$here/../desktop/lib/session.sh"
# shellcheck source=tests/desktop/lib/brevant.sh
source "$here/../desktop/lib/brevant.sh"
# shellcheck source=tests/browsers/lib/marionette.sh
source "$here/lib/marionette.sh"
# shellcheck source=tests/browsers/lib/profiles.sh
source "$here/lib/profiles.sh"

# shellcheck disable=SC2119 # no window manager, no tray
session_start
work=$SESSION_DIR/work
home=$work/home
mkdir -p "$home/.config"
fixture=$here/fixtures/browser_bookmarks.html
cd "$work"

# The program sees the test's home: its store and the browsers' profiles are there.
export HOME=$home XDG_CONFIG_HOME=$home/.config

# unescape: an attribute's text as written in HTML, as text.
unescape() { sed -e 's/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g; s/&#39;/'"'"'/g; s/&amp;/\&/g'; }

# openable FILE: the lines of FILE that are web addresses Brevant opens.
openable() { grep -aiE '^(https?|ftp|file|mailto):' "$1" || true; }

# The Brevant started by an import; ended between cases so that each starts empty.
holder_pids() { pgrep -x -f "$(readlink -f "$BREVANT_BIN")" || true; }
end_holder() {
  local pid
  for pid in $(holder_pids); do session_stop "$pid"; done
  wait_until 10 test -z "$(holder_pids)" || fail "a Brevant did not end"
}

# imported WHAT ARG...: `brevant --import ARG...` into an empty list; its status 0 and
# its one line (matching LINE_PATTERN when set); the list's rows, as exported, in
# $work/WHAT.rows.
imported() {
  local what=$1 status=0
  shift
  end_holder
  session_spawn import "$BREVANT_BIN" --import "$@"
  wait_until 30 _session_not_alive "$SPAWNED_PID" || fail "brevant --import $* did not end within 30 s"
  wait "$SPAWNED_PID" || status=$?
  local said
  said=$(cat "$SPAWNED_OUT" "$SPAWNED_ERR")
  expect_eq "brevant --import $*: status ($said)" 0 "$status"
  expect_eq "brevant --import $*: lines said" 1 "$(printf '%s\n' "$said" | wc -l)"
  [[ -z ${LINE_PATTERN:-} ]] || [[ $said =~ $LINE_PATTERN ]] ||
    fail "brevant --import $*: said \"$said\", not like \"$LINE_PATTERN\""
  log "--import $*: $said"
  "$BREVANT_BIN" --export - | tr -d '\r' | sed -nE 's/^ *<DT><A HREF="([^"]*)".*/\1/p' |
    unescape >"$what.rows"
}

# refused ARG...: status 2, one line that names the file, and the list as it was.
refused() {
  local status=0 before after
  before=$("$BREVANT_BIN" --export - | grep -c HREF || true)
  session_spawn refused "$BREVANT_BIN" --import "$@"
  wait_until 30 _session_not_alive "$SPAWNED_PID" || fail "brevant --import $* did not end within 30 s"
  wait "$SPAWNED_PID" || status=$?
  local said
  said=$(cat "$SPAWNED_OUT" "$SPAWNED_ERR")
  expect_eq "brevant --import $*: status ($said)" 2 "$status"
  expect_eq "brevant --import $*: lines said" 1 "$(printf '%s\n' "$said" | wc -l)"
  [[ $said == "brevant: cannot import $1: "*"; nothing was added." ]] ||
    fail "brevant --import $*: said \"$said\""
  after=$("$BREVANT_BIN" --export - | grep -c HREF || true)
  expect_eq "rows after brevant --import $*" "$before" "$after"
  log "refused --import $*: $said"
}

# same WHAT EXPECTED_FILE: the list of WHAT holds exactly those addresses, in order.
same() {
  if ! diff -u "$2" "$1.rows" >"$1.diff"; then
    cat "$1.diff" >&2
    fail "the list from $1 is not what the browser holds (- the browser, + the list)"
  fi
  log "$1: the list holds the browser's $(wc -l <"$2") addresses, in its order"
}

run_firefox() {
  make_firefox_profile "$home" "$fixture"
  local profile=$FIREFOX_PROFILE places=$FIREFOX_PROFILE/places.sqlite
  [[ -s $places-wal ]] || log "note: no write-ahead log beside places.sqlite while Firefox runs"
  # Firefox is running on the profile: its lock is held, its log not yet written back.
  LINE_PATTERN="^From Firefox's bookmarks in $places: Added [0-9]+ addresses" \
    imported running firefox
  _session_alive "$FIREFOX_PID" || fail "Firefox ended while its profile was read"
  firefox_quit
  # Its own export, as the menu's "Export Bookmarks to HTML" writes it; the list's
  # order: the toolbar, the menu, the other bookmarks.
  firefox_export_sections "$profile/bookmarks.html" | unescape >sections.txt
  for section in toolbar menu unfiled; do
    sed -n "s/^$section\t//p" sections.txt >"$section.all"
    openable "$section.all" >"$section.expected"
  done
  cat toolbar.expected menu.expected unfiled.expected >all.expected
  (($(wc -l <all.expected) >= 9)) || fail "Firefox's export holds $(wc -l <all.expected) links, not the fixture's 9"
  same running all.expected
  LINE_PATTERN="^From Firefox's bookmarks in $places: Added 9 addresses; 2 skipped \(not web addresses\)\. Save List keeps them\.$" \
    imported by-name firefox
  same by-name all.expected
  LINE_PATTERN="^Added 9 addresses; 2 skipped \(not web addresses\)\. Save List keeps them\.$" \
    imported file "$places"
  same file all.expected
  LINE_PATTERN="" imported toolbar firefox --folder Toolbar
  same toolbar toolbar.expected
  LINE_PATTERN="" imported other "$places" --folder "Other Bookmarks"
  same other unfiled.expected
  printf '%s\n' "https://work.test/reports?a=1&b=2" "https://deep.test/x" >work.expected
  LINE_PATTERN="" imported work firefox --folder Menu/Work
  same work work.expected

  # Bad files, into the list the last import left.
  refused "$profile/cookies.sqlite"
  cp "$places" damaged.sqlite
  printf '%*s' 200000 '' | tr ' ' '\245' | dd of=damaged.sqlite bs=4096 seek=1 conv=notrunc status=none
  refused damaged.sqlite
  local backup
  for backup in "$profile"/bookmarkbackups/*.jsonlz4; do
    [[ -f $backup ]] && refused "$backup"
  done
  refused firefox --folder Toolbar/Nowhere
  local empty=$work/empty-home
  mkdir -p "$empty"
  HOME=$empty XDG_CONFIG_HOME=$empty/.config refused firefox
}

run_chromium() {
  CHROMIUM_HOME=$home chromium_first_run_import "$home/.config/chromium" "$fixture" "$work" 11
  local bookmarks=$home/.config/chromium/Default/Bookmarks
  jq -r '.roots | (.bookmark_bar, .other, .synced) | .. | objects | select(.type? == "url") | .url' \
    "$bookmarks" >chromium.all
  openable chromium.all >all.expected
  (($(wc -l <all.expected) >= 9)) || fail "Chromium's Bookmarks holds $(wc -l <all.expected) links, not the fixture's 9"
  jq -r '.roots.bookmark_bar | .. | objects | select(.type? == "url") | .url' "$bookmarks" >bar.all
  openable bar.all >bar.expected
  LINE_PATTERN="^From Chromium's bookmarks in $bookmarks: Added 9 addresses; 1 skipped \(not a web address\)\. Save List keeps them\.$" \
    imported by-name chromium
  same by-name all.expected
  LINE_PATTERN="^Added 9 addresses; 1 skipped \(not a web address\)\. Save List keeps them\.$" \
    imported file "$bookmarks"
  same file all.expected
  LINE_PATTERN="" imported bar chromium --folder "Bookmarks bar"
  same bar bar.expected
  # Chromium's first-run import puts the file's toolbar in the bar, the rest in a folder
  # "Imported" there.
  printf '%s\n' "https://work.test/reports?a=1&b=2" "https://deep.test/x" >work.expected
  LINE_PATTERN="" imported work chromium --folder Toolbar/Imported/Work
  same work work.expected

  head -c "$(($(wc -c <"$bookmarks") / 2))" "$bookmarks" >Truncated
  refused Truncated
  refused "$home/.config/chromium/Local State"
  local empty=$work/empty-home
  mkdir -p "$empty"
  HOME=$empty XDG_CONFIG_HOME=$empty/.config refused chromium
}

"run_$browser"
