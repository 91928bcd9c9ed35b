# shellcheck shell=bash
# Real browsers' profiles for the tests, made by Debian's firefox-esr and chromium with
# bookmarks imported from an HTML file, in the test's session (session.sh). Source it
# after session.sh and marionette.sh.
#   firefox_user_js PROFILE            a quiet profile that imports PROFILE/bookmarks.html
#                                      at its start and exports it at a clean quit
#   make_firefox_profile HOME FILE     Firefox's default profile under HOME, FILE imported,
#                                      Firefox left running on it: FIREFOX_PROFILE, FIREFOX_PID
#   firefox_quit                       a clean quit of that Firefox (it writes bookmarks.html)
#   firefox_export_sections FILE       the links of Firefox's export, each as
#                                      "toolbar|menu|unfiled<TAB>address", in its order
#   chromium_first_run_import DATA FILE WORK
#                                      Chromium's first run on the user data folder DATA
#                                      imports FILE into its Default profile; ends Chromium
#   end_profile_processes FOLDER       ends a browser's processes found by their profile

_pids_of_profile() { # the browser's processes, found by its own profile folder
  pgrep -f -- "$1" || true
}

_no_profile_processes() {
  [[ -z $(_pids_of_profile "$1") ]]
}

end_profile_processes() {
  local pid
  for pid in $(_pids_of_profile "$1"); do
    kill -TERM "$pid" 2>/dev/null || true
  done
  wait_until 20 _no_profile_processes "$1" && return 0
  for pid in $(_pids_of_profile "$1"); do
    kill -KILL "$pid" 2>/dev/null || true
  done
}

firefox_user_js() {
  cat >"$1/user.js" <<'JS'
user_pref("browser.places.importBookmarksHTML", true);
user_pref("browser.bookmarks.autoExportHTML", true);
user_pref("marionette.port", 0);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.startup.page", 0);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("startup.homepage_welcome_url", "");
user_pref("app.update.enabled", false);
user_pref("app.update.auto", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("toolkit.telemetry.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("browser.safebrowsing.update.enabled", false);
user_pref("extensions.update.enabled", false);
JS
}

# Firefox imported bookmarks.html: it sets the pref back to false.
_firefox_imported() {
  grep -q '"browser.places.importBookmarksHTML", false' "$1/prefs.js" 2>/dev/null
}

FIREFOX_PROFILE=""
FIREFOX_PID=""
make_firefox_profile() {
  local home=$1 file=$2 folder
  # A first run makes the install's default profile (profiles.ini, installs.ini) as it
  # would for a new user; a headless screenshot run ends by itself.
  HOME=$home XDG_CONFIG_HOME=$home/.config MOZ_HEADLESS=1 session_spawn firefox-first \
    firefox-esr --headless --screenshot "$home/first-run.png" about:blank
  wait_until 120 _session_not_alive "$SPAWNED_PID" || fail "Firefox's first run did not end within 120 s"
  for folder in "$home/.mozilla/firefox" "$home/.config/mozilla/firefox"; do
    [[ -f $folder/installs.ini ]] || continue
    FIREFOX_PROFILE=$folder/$(sed -n 's/^Default=//p' "$folder/installs.ini" | head -n 1 | tr -d '\r')
  done
  [[ -d $FIREFOX_PROFILE ]] || fail "Firefox's first run made no default profile under $home"
  cp "$file" "$FIREFOX_PROFILE/bookmarks.html"
  firefox_user_js "$FIREFOX_PROFILE"
  rm -f "$FIREFOX_PROFILE/MarionetteActivePort"
  session_on_exit end_profile_processes "$FIREFOX_PROFILE"
  HOME=$home XDG_CONFIG_HOME=$home/.config MOZ_HEADLESS=1 session_spawn firefox \
    firefox-esr -marionette about:blank
  FIREFOX_PID=$SPAWNED_PID
  wait_until 180 _firefox_imported "$FIREFOX_PROFILE" ||
    fail "Firefox did not import bookmarks.html within 180 s"
  wait_until 60 test -s "$FIREFOX_PROFILE/MarionetteActivePort" || fail "no Marionette port"
  log "Firefox runs on $FIREFOX_PROFILE with the bookmarks imported"
}

firefox_quit() {
  marionette_quit "$(<"$FIREFOX_PROFILE/MarionetteActivePort")" 60 ||
    fail "Firefox did not accept Marionette's quit: ${MARIONETTE_REPLY:-no answer}"
  wait_until 120 _session_not_alive "$FIREFOX_PID" || fail "Firefox did not end within 120 s of its quit"
  grep -q 'LAST_MODIFIED=' "$FIREFOX_PROFILE/bookmarks.html" ||
    fail "Firefox did not write its own bookmarks.html at the quit"
}

# Firefox's export: <DL> lists nested; the toolbar's and the other bookmarks' folders are
# marked on their <H3>; everything else is the menu's.
firefox_export_sections() {
  tr -d '\r' <"$1" | awk '
    BEGIN { depth = 0; section = "menu"; until = -1; pending = "" }
    /<H3[^>]*PERSONAL_TOOLBAR_FOLDER="true"/ { pending = "toolbar" }
    /<H3[^>]*UNFILED_BOOKMARKS_FOLDER="true"/ { pending = "unfiled" }
    /<DL>/ { depth++; if (pending != "") { section = pending; until = depth; pending = "" } }
    /<\/DL>/ { if (depth == until) { section = "menu"; until = -1 } depth-- }
    match($0, /HREF="[^"]*"/) { print section "\t" substr($0, RSTART + 6, RLENGTH - 7) }'
}

# Chromium's machine-wide first-run file, put back as it was at the end.
_chromium_prefs_file=/etc/chromium/initial_preferences
_chromium_prefs_saved=""

_restore_initial_preferences() {
  if [[ -n $_chromium_prefs_saved && -e $_chromium_prefs_saved ]]; then
    cp -p "$_chromium_prefs_saved" "$_chromium_prefs_file"
  else
    rm -f "$_chromium_prefs_file"
  fi
}

_chromium_bookmarks=""
_chromium_urls() {
  jq '[.. | objects | select(.type? == "url")] | length' "$_chromium_bookmarks" 2>/dev/null || echo 0
}
_chromium_has_bookmarks() {
  [[ -s $_chromium_bookmarks ]] && (($(_chromium_urls) > 0))
}

# chromium_first_run_import DATA FILE WORK [EXPECTED]: waits until the Bookmarks holds
# EXPECTED links, or has not changed for 10 s (a link Chromium's reader dropped is then
# the caller's difference to tell, not a wait that runs out).
chromium_first_run_import() {
  local data=$1 file=$2 work=$3 expected=${4:-1}
  mkdir -p "$data"
  # One run at a time touches the file: other tests may be waiting on the lock.
  exec {_chromium_lock}>"/run/lock/brevant-chromium-initial-preferences.lock" ||
    fail "cannot open the lock for $_chromium_prefs_file"
  flock -w 600 "$_chromium_lock" || fail "waited 600 s for another run's use of $_chromium_prefs_file"
  # A file left by a run that was killed names an import in a session folder of ours:
  # that one is not put back.
  _chromium_prefs_saved=$work/initial_preferences.saved
  if [[ -e $_chromium_prefs_file ]] && ! grep -q '/brevant-desktop\.[^/]*/' "$_chromium_prefs_file"; then
    cp -p "$_chromium_prefs_file" "$_chromium_prefs_saved"
  fi
  session_on_exit _restore_initial_preferences
  jq -n --arg file "$file" '{
    distribution: {import_bookmarks_from_file: $file, skip_first_run_ui: true,
      make_chrome_default_for_user: false, suppress_first_run_default_browser_prompt: true},
    browser: {has_seen_welcome_page: true, check_default_browser: false}}' >"$_chromium_prefs_file"
  session_on_exit end_profile_processes "$data"
  HOME=${CHROMIUM_HOME:-$work} session_spawn chromium \
    chromium --no-sandbox --user-data-dir="$data" --disable-gpu --password-store=basic \
    --disable-sync --no-default-browser-check --disable-component-update \
    --disable-background-networking --no-pings about:blank
  _chromium_bookmarks=$data/Default/Bookmarks
  wait_until 180 _chromium_has_bookmarks || fail "Chromium wrote no imported bookmark within 180 s"
  local last="" since=$SECONDS now
  # All the rows are there, or the file has not changed for 10 s.
  _chromium_import_done() {
    (($(_chromium_urls) >= expected)) && return 0
    now="$(_chromium_urls) $(stat -c %Y "$_chromium_bookmarks")"
    if [[ $now != "$last" ]]; then
      last=$now
      since=$SECONDS
      return 1
    fi
    ((SECONDS - since >= 10))
  }
  wait_until 120 _chromium_import_done || true
  log "Chromium imported the file; ending it"
  end_profile_processes "$data"
  _restore_initial_preferences
}
