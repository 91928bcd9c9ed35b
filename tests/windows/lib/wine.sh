# shellcheck shell=bash
# Desktop tests of brevant.exe under wine: the private desktop of
# tests/desktop/lib/session.sh (Xvfb, openbox) with trayer, a copy of the run's
# wine prefix (lib/make_prefix.sh), and Brevant started through wine. Source
# it after session.sh and brevant.sh; it redefines what differs from Linux.
#
# Environment read here:
#   BREVANT_EXE             brevant.exe, cross-built
#   WINE_PREFIX_TEMPLATE    the wine prefix of this run, copied for each test
#
# Wine's ways the tests work around, each measured on these machines:
#   1. trayer gets a fixed width: with --widthtype request its panel moves when
#      the icon arrives, wine keeps the old place, and presses on the icon are lost.
#   2. After a window maps, it is moved to where it is: wine sometimes takes the
#      frame's first position (0,0) as its own, and clicks land in the wrong place.
#   3. A click and another press at the same spot are 0.7 s apart: Windows'
#      double-click time is longer than the Linux tests assume.
#   4. Text beyond ASCII goes in through the clipboard, never xdotool type.
#   5. wine's own fonts are in the prefix (make_prefix.sh).
# What wine 8 cannot do is left out of the tests: an image dropped from an X
# program crashes wine inside the receiving program; an http link dropped as
# text/uri-list arrives as an empty file drop; a row dragged out of the list
# reaches no X program.

# The double-click time of Windows, and a little more (workaround 3).
CLICK_APART=0.7

wine_session_stop() {
  [[ -n ${WINEPREFIX:-} ]] && wineserver -k >/dev/null 2>&1 </dev/null
  return 0
}

# wine_session_start: the desktop, the tray host, the prefix, and BREVANT_BIN
# as a launcher that execs wine (so that $! is the program's own process).
wine_session_start() {
  session_start --wm
  command -v trayer >/dev/null || fail "trayer is not installed"
  XDG_CONFIG_HOME=$SESSION_DIR/wm/config XDG_CACHE_HOME=$SESSION_DIR/wm/cache \
    XDG_DATA_HOME=$SESSION_DIR/wm/data \
    session_spawn trayer trayer --edge bottom --align right --widthtype pixel --width 96 \
    --height 32 --transparent false
  local trayer_pid=$SPAWNED_PID
  wait_until 10 _session_find_panel "$trayer_pid" || fail "trayer showed no panel within 10s"

  [[ -n ${BREVANT_EXE:-} && -f ${BREVANT_EXE:-} ]] || fail "BREVANT_EXE is not brevant.exe"
  [[ -d ${WINE_PREFIX_TEMPLATE:-} ]] || fail "no wine prefix at '${WINE_PREFIX_TEMPLATE:-}'"
  export WINEPREFIX=$SESSION_DIR/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  cp -a "$WINE_PREFIX_TEMPLATE" "$WINEPREFIX"
  session_on_exit wine_session_stop
  # A server that stays between the starts of a test makes each start quick.
  wineserver -p >"$SESSION_DIR/logs/wineserver.log" 2>&1 </dev/null
  cat >"$SESSION_DIR/bin/brevant" <<EOF2
#!/bin/sh
exec wine "$BREVANT_EXE" "\$@"
EOF2
  chmod +x "$SESSION_DIR/bin/brevant"
  BREVANT_BIN=$SESSION_DIR/bin/brevant
  log "wine prefix $WINEPREFIX"
}

# The store in the prefix: %APPDATA%\Brevant\Brevant.conf of wine's user.
STORE_FILE() {
  printf '%s/drive_c/users/%s/AppData/Roaming/Brevant/Brevant.conf\n' "$WINEPREFIX" "$(id -un)"
}

# write_store TEXT: the settings file the next start reads.
write_store() {
  mkdir -p "$(dirname "$(STORE_FILE)")"
  printf '%s' "$1" >"$(STORE_FILE)"
}

# start_bar: starts Brevant and waits for the launchbar; sets BAR_WINDOW. A start
# that shows nothing in 10 s is tried once more (wine did not start at all in
# about one start of 300).
start_bar() {
  local attempt
  for attempt in 1 2; do
    start_brevant
    _SESSION_FOUND=""
    if wait_until 10 _session_find_window "$BREVANT_PID"; then
      BAR_WINDOW=$_SESSION_FOUND
      break
    fi
    ((attempt == 1)) || fail "wine showed no window of Brevant in two starts"
    log "no window within 10s: starting once more"
    session_stop "$BREVANT_PID"
  done
  settle_window "$BAR_WINDOW"
}

# settle_window WID: once the window has settled, moves it to where it is
# (workaround 2), and waits until it has settled there again.
settle_window() {
  local geometry x y
  wait_settled "$1"
  geometry=$(window_geometry "$1")
  read -r x y _ _ <<<"$geometry"
  xdotool windowmove "$1" "$x" "$y"
  wait_settled "$1"
}

# menu_unstick: under load, wine sometimes takes no right click on the bar
# after the mini window's bolt was dropped on and double-clicked (about one
# first bolt drop in five, seen on a busy machine), and a later left click ended
# that state: a left click where the right one went, the double-click time apart.
menu_unstick() {
  click_apart
  xdotool mousemove "${LIST_X:-60}" "${LIST_Y:-250}" click 1
  click_apart
}

# clipboard_taken_up: wine's clipboard manager (in its explorer process) takes up
# a new owner of the X clipboard in its own time, and shows no sign of it that an
# X client can see; a paste before then still gets the text of the owner before.
# This pause, once clip_set has the text readable, is the one fixed wait of the
# wine steps besides the gestures' pacing and the double-click time.
WINE_CLIPBOARD_TAKE_UP=0.5
clipboard_taken_up() {
  xdotool sleep "$WINE_CLIPBOARD_TAKE_UP"
}

# window_of_size PID "W H": the shown window of the process with that size.
window_of_size() {
  local w g
  for w in $(shown_windows "$1"); do
    g=$(window_geometry "$w") || continue
    [[ $g == *" $2" ]] && { printf '%s\n' "$w"; return 0; }
  done
  return 1
}

# The icon's centre: under wine the icon belongs to wine's explorer, not to Brevant.
brevant_icon_centre() {
  tray_icon_centre --timeout "${1:-10}"
}

# drop_text_to X Y TEXT: drags text from another X program and drops it there.
# Drops into wine are timed for one hover over the target; no second move there.
DRAG_ASK_AGAIN=0

# The source's "copy" is the target's answer before the release; the drop is taken
# only when the target confirms it (XdndFinished, accepted).
drop_text_to() {
  drag_text_to "$1" "$2" text "$3"
  expect_eq "drop taken" copy "$DRAG_RESULT"
  grep -qx 'finished accepted' "$DRAG_LOG" || fail "the drop was refused at the release: $(cat "$DRAG_LOG")"
}

# window_text TITLE: what the shown window with that title says (its static
# texts, one per line), read by a Win32 helper in the same wine session.
window_text() {
  [[ -f ${WINDOW_TEXT_EXE:-} ]] || fail "WINDOW_TEXT_EXE is not set"
  wine "$WINDOW_TEXT_EXE" "$1" >"$SESSION_DIR/window_text.out" 2>/dev/null </dev/null ||
    fail "no window titled '$1' to read"
  cat "$SESSION_DIR/window_text.out"
}

# box_says TEXT [TIMEOUT]: waits for the message box titled "Brevant", checks that
# its text holds TEXT, and closes it with Return. (On Linux the text is copied
# with Ctrl+C, which wine's message box does not do.)
box_says() {
  local box text
  box=$(wait_for_named Brevant "${2:-10}")
  text=$(window_text Brevant)
  [[ $text == *"$1"* ]] || fail "the message box does not say '$1'; it says: $text"
  log "ok: the message box says '$1'"
  BOXES_SEEN=$((${BOXES_SEEN:-0} + 1))
  take_screenshot "box_$BOXES_SEEN"
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key Return
  wait_until 5 no_named Brevant || fail "the message box did not close"
}
