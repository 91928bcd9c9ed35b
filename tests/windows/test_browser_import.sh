#!/usr/bin/env bash
# brevant.exe's --import of the browsers' own data under wine: the Chromium family's
# Bookmarks (a file Chromium wrote, tests/browsers/fixtures/chromium-Bookmarks.json) found
# in the Windows places of a profile (%LOCALAPPDATA%\Microsoft\Edge\User Data\Default;
# Chromium's last used profile named in Local State) and given as a file, read in
# Chromium's order; Firefox's places.sqlite, which this build cannot read, and a browser
# without a profile: status 2, one line that says what to do, the list unchanged.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../desktop/lib/session.sh"
source "$here/../desktop/lib/brevant.sh"
source "$here/lib/wine.sh"
fixture=$(cd "$here/../browsers/fixtures" && pwd)/chromium-Bookmarks.json

wine_session_start
cd "$SESSION_DIR"
users=$WINEPREFIX/drive_c/users/$(id -un)
edge="$users/AppData/Local/Microsoft/Edge/User Data"
chromium="$users/AppData/Local/Chromium/User Data"
mkdir -p "$edge/Default" "$chromium/Profile 1" "$chromium/Default"
cp "$fixture" "$edge/Default/Bookmarks"
cp "$fixture" "$chromium/Profile 1/Bookmarks"
printf '{"profile": {"last_used": "Profile 1"}}' >"$chromium/Local State"
printf '{"roots": {"bookmark_bar": {"children": [{"type": "url", "url": "https://not-the-last-used.test/"}]}}}' \
  >"$chromium/Default/Bookmarks"
# What Chromium shows, in its order: the bar, the other bookmarks, the mobile ones.
jq -r '.roots | (.bookmark_bar, .other, .synced) | .. | objects | select(.type? == "url") | .url' \
  "$fixture" | grep -aiE '^(https?|ftp|file|mailto):' >expected.txt

# said ARG...: runs brevant.exe --import ARG...; SAID holds its lines, STATUS its status.
said() {
  STATUS=0
  session_spawn import "$BREVANT_BIN" --import "$@"
  wait_until 30 _session_not_alive "$SPAWNED_PID" || fail "brevant --import $* did not end within 30 s"
  wait "$SPAWNED_PID" || STATUS=$?
  SAID=$(cat "$SPAWNED_OUT" "$SPAWNED_ERR" | tr -d '\r')
  expect_eq "brevant --import $*: lines said ($SAID)" 1 "$(printf '%s\n' "$SAID" | wc -l)"
}
rows() {
  "$BREVANT_BIN" --export - 2>/dev/null | tr -d '\r' | sed -nE 's/^ *<DT><A HREF="([^"]*)".*/\1/p' |
    sed -e 's/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g; s/&amp;/\&/g'
}
# Into an empty list: Chromium's order. Then the same links from the others (Chromium's
# last used profile, not its Default; the file itself): all already in the list.
n=$(wc -l <expected.txt)
said edge
expect_eq "brevant --import edge: status ($SAID)" 0 "$STATUS"
[[ $SAID == "From Microsoft Edge's bookmarks in C:"*"Edge"*"Default"*"Bookmarks: Added $n addresses; 1 skipped (not a web address). Save List keeps them." ]] ||
  fail "brevant --import edge said: $SAID"
diff -u expected.txt <(rows) || fail "the list from --import edge is not Chromium's bookmarks in its order"
log "--import edge: $SAID"
for source in chromium "$edge/Default/Bookmarks"; do
  said "$source"
  [[ $SAID == *"No address added; $n were already in the list; 1 skipped (not a web address)." ]] ||
    fail "brevant --import $source said: $SAID"
  log "--import $source: $SAID"
done
printf 'SQLite format 3\0rest of a database' >places.sqlite
for refused in places.sqlite firefox brave; do
  before=$(rows)
  said "$refused"
  expect_eq "brevant --import $refused: status ($SAID)" 2 "$STATUS"
  [[ $SAID == "brevant: cannot import $refused: "*"; nothing was added." ]] || fail "brevant --import $refused said: $SAID"
  expect_eq "the list after --import $refused" "$before" "$(rows)"
  log "--import $refused: $SAID"
done
[[ $SAID == *"Brave is not installed for this user"*"BraveSoftware"* ]] || fail "no place named: $SAID"
