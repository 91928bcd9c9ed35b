# shellcheck shell=bash
# Helpers for driving Brevant itself, on top of session.sh.

STORE_FILE() { printf '%s/Brevant/Brevant.conf\n' "$XDG_CONFIG_HOME"; }

# write_store TEXT: the settings file the next start reads.
write_store() {
  mkdir -p "$XDG_CONFIG_HOME/Brevant"
  printf '%s' "$1" >"$(STORE_FILE)"
}

# start_bar: starts Brevant and waits for the launchbar; sets BAR_WINDOW.
start_bar() {
  start_brevant
  BAR_WINDOW=$(wait_for_window "$BREVANT_PID" 10)
  settle_window "$BAR_WINDOW"
}

# What a window shows of its place and states: its geometry, its map state,
# and the window manager's WM_STATE and _NET_WM_STATE.
_window_reading() {
  window_geometry "$1" 2>/dev/null || return 1
  xwininfo -id "$1" 2>/dev/null | grep -E 'Map State:|Override Redirect' || return 1
  xprop -id "$1" WM_STATE _NET_WM_STATE 2>/dev/null || return 1
}

# The window's reading has stayed the same for SETTLE_TIME seconds; with a
# window manager, it manages the window (WM_STATE is set), unless the window
# is one it does not manage (override-redirect).
SETTLE_TIME=0.3
_window_settled() {
  local now
  now=$(_window_reading "$1") || return 1
  if [[ -n ${SESSION_WM_RUNNING:-} && $now != *'Override Redirect State: yes'* ]]; then
    grep -q 'window state: Normal' <<<"$now" || return 1
  fi
  if [[ $now != "$_SETTLE_LAST" ]]; then
    _SETTLE_LAST=$now
    _SETTLE_SINCE=$(_session_now_us)
    return 1
  fi
  (($(_session_now_us) - _SETTLE_SINCE >= $(_session_us "$SETTLE_TIME")))
}

# wait_settled WID [TIMEOUT]: waits until the window manager has settled the
# window's place and states (see _window_settled), up to TIMEOUT s (default 10).
wait_settled() {
  _SETTLE_LAST="" _SETTLE_SINCE=0
  wait_until "${2:-10}" _window_settled "$1" ||
    fail "window $1 did not settle within ${2:-10}s: $(_window_reading "$1" | tr '\n' ' ')"
}

# settle_window WID: the window's place and states settled before a step.
settle_window() { wait_settled "$1"; }

# expect_shown WHAT WID / expect_hidden WHAT WID [TIMEOUT]: waits up to TIMEOUT
# seconds (default 5) for the window to be mapped (unmapped, or gone).
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
unmapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsUnMapped'; }
expect_shown() {
  wait_until "${3:-5}" viewable "$2" || fail "$1: window $2 was not shown within ${3:-5}s"
  log "ok: $1: shown"
}
expect_hidden() {
  wait_until "${3:-5}" unmapped "$2" || fail "$1: window $2 was still shown after ${3:-5}s"
  log "ok: $1: hidden"
}

# click_apart: keeps the next press of the same button at the same spot from
# making a double click with the last click: the other fixed wait the steps
# keep, since a double click is a matter of time alone (the toolkit's
# double-click time, which no window shows). Qt's is 400 ms; under wine,
# Windows' is longer (wine.sh sets CLICK_APART).
CLICK_APART=0.5
click_apart() {
  xdotool sleep "$CLICK_APART"
}

# wait_for_flash PID ["W H"]: waits up to 5 s for the flash of the mini window's
# first showing (42x42, or W H); sets FLASH to its id and FLASH_GEOMETRY to its
# "X Y W H", read as it is found: it lives one second.
_flash_seen() {
  local w g
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    g=$(window_geometry "$w" 2>/dev/null) || continue
    [[ $g == *" $2" ]] || continue
    FLASH=$w FLASH_GEOMETRY=$g
    return 0
  done
  return 1
}
wait_for_flash() {
  FLASH="" FLASH_GEOMETRY=""
  wait_until 5 _flash_seen "$1" "${2:-42 42}" || fail "no flash of ${2:-42 42} within 5s"
}

# clipboard_taken_up: the program under test can paste what clip_set put on the
# clipboard. Qt reads the X clipboard when it pastes: nothing to wait for here
# (wine.sh waits for wine's clipboard).
clipboard_taken_up() { :; }

# flash_gone PID: the flash of the mini window's first showing (42x42) has closed.
flash_gone() { ! window_sized "$1" "42 42" >/dev/null; }
expect_flash_gone() {
  wait_until 5 flash_gone "$1" || fail "the mini window's flash did not close within 5s"
}

# holds_for SECONDS CMD [ARG...]: true when CMD holds at every poll for SECONDS:
# the check that something does NOT happen (a box that must not come, a program
# that must not run), which has no sign to wait for. Never a wait before a step.
holds_for() {
  local limit=$1
  shift
  ! wait_until "$limit" _fails "$@"
}
_fails() { ! "$@"; }

# expect_stored WHAT KEY VALUE [TIMEOUT]: waits up to TIMEOUT seconds (default 5)
# for the store file to hold VALUE under KEY (a save replaces the file).
_stored_is() { [[ -f $(STORE_FILE) && $(stored "$1") == "$2" ]]; }
expect_stored() {
  wait_until "${4:-5}" _stored_is "$2" "$3" ||
    fail "$1: the store holds '$(stored "$2" 2>/dev/null)' under $2, expected '$3'"
  log "ok: $1: $2=$3 stored"
}

# expect_eq WHAT EXPECTED ACTUAL
expect_eq() {
  [[ $2 == "$3" ]] || fail "$1: expected '$2', got '$3'"
  log "ok: $1 = '$3'"
}

# _popups: the shown override-redirect windows (pop-up menus, and tips) of the
# Brevant under test: BREVANT_PID, or the one a command line started (brevant_pids).
_popups() {
  local pid w
  for pid in ${BREVANT_PID:-$(brevant_pids 2>/dev/null)}; do
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && printf '%s\n' "$w"
    done
  done
  return 0
}

# _new_popup BEFORE: true once a pop-up of Brevant's is shown that is not among
# BEFORE (ids a line); sets _MENU_WINDOW.
_new_popup() {
  local w
  for w in $(_popups); do
    grep -qxF -- "$w" <<<"$1" && continue
    _MENU_WINDOW=$w
    return 0
  done
  return 1
}

_menu_closed() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# The keys reach the menu: the keyboard's focus is in a window of the process
# that shows it, or follows the pointer, which is over the menu. Its toolkit
# then hands every key to the open menu: Qt gives a key for any of its windows
# to the pop-up while one is open, and wine's menu loop reads the keys of the
# thread that opened it. (The menu's own keyboard grab, taken after it is
# mapped, shows no sign, and a probe that grabbed the keyboard to look for it
# could take it from the menu: the focus is the sign waited for.)
_keys_reach() {
  local focus pid
  focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
  ((focus <= 1)) && return 0
  pid=$(xdotool getwindowpid "$focus" 2>/dev/null) || pid=""
  [[ " ${BREVANT_PID:-$(brevant_pids 2>/dev/null)} " == *" $pid "* ]]
}

# _menu_keys KEY...: the keys for an open menu, one every 60 ms.
_menu_keys() {
  xdotool key --delay 60 "$@"
}

# menu_unstick: what is done before a right click is made again. Nothing on
# Linux; wine.sh has its own.
menu_unstick() { :; }

# _menu_open: right-clicks the list at (LIST_X, LIST_Y) until a new pop-up of
# Brevant's is shown (three clicks at most); sets _MENU_WINDOW.
_menu_open() {
  local i before
  before=$(_popups)
  # A right click that a busy desktop lost opens nothing: it is made again.
  for ((i = 1; ; i++)); do
    xdotool mousemove "${LIST_X:-60}" "${LIST_Y:-250}" click 3
    wait_until 4 _new_popup "$before" && break
    ((i < 3)) || fail "the command menu never appeared after three right clicks"
    log "no menu after a right click: clicking again, once the bar has settled"
    # Under wine a bar shown again may take a wrong place of its own until it is
    # moved (wine.sh, settle_window), and the click lands beside what it aims at.
    if [[ -n ${BAR_WINDOW:-} ]] && viewable "$BAR_WINDOW"; then settle_window "$BAR_WINDOW"; fi
    menu_unstick
  done
  wait_until 5 _keys_reach ||
    fail "the keyboard's focus never came to Brevant's menu (it is in window $(xdotool getwindowfocus 2>/dev/null))"
}

# menu_pick N: right-clicks the list at (LIST_X, LIST_Y) and picks the Nth
# command of the pop-up menu with the keyboard (separators are skipped), once the
# menu is on the screen and the keys reach it; returns when the menu has closed.
# A menu that did not take the keys (it stays open) is closed and the whole pick
# made again, three times at most.
menu_pick() {
  local n=$1 keys=() i attempt
  for ((i = 0; i < n; i++)); do keys+=(Down); done
  for ((attempt = 1; ; attempt++)); do
    _menu_open
    _menu_keys "${keys[@]}" Return
    wait_until 5 _menu_closed "$_MENU_WINDOW" && return 0
    ((attempt < 3)) || fail "the command menu never closed after three picks"
    log "the menu did not take the keys of a pick: closed, and picked again"
    xdotool key Escape
    wait_until 5 _menu_closed "$_MENU_WINDOW" || fail "the command menu did not close on Escape"
  done
}

# menu_pick_until TIMEOUT N CMD [ARG...]: menu_pick N, then waits up to TIMEOUT
# seconds for CMD, the pick's effect; a pick without it (a key lost to a busy
# desktop) is made again, once.
menu_pick_until() {
  local limit=$1 n=$2 attempt
  shift 2
  for attempt in 1 2; do
    menu_pick "$n"
    wait_until "$limit" "$@" && return 0
    log "command $n of the menu had no effect within ${limit}s (attempt $attempt)"
  done
  fail "command $n of the menu had no effect ($*) in two picks"
}

# The commands in menu order, for menu_pick.
MENU_LAUNCH=1 MENU_HIDE=2 MENU_COPY=3 MENU_PASTE=4 MENU_REMOVE=5 MENU_SAVE=6
MENU_CLEAR=7 MENU_WIPE=8 MENU_OPEN_URL=9 MENU_HELP=10 MENU_ABOUT=11 MENU_EXIT=12

# bar_round_trip: opens the command menu and closes it with Escape. Brevant
# handles what it is given in order, and a command picked from the menu runs
# as the menu closes: once a new menu has shown, every earlier command has run.
bar_round_trip() {
  local attempt
  _menu_open
  for attempt in 1 2 3; do
    _menu_keys Escape
    wait_until 3 _menu_closed "$_MENU_WINDOW" && return 0
    log "the menu did not close on Escape (attempt $attempt)"
  done
  fail "the command menu did not close on Escape"
}

# save_list: "Save List" from the menu; returns once Brevant has run it (the
# store file is written then, or left alone when the list has not changed).
save_list() {
  menu_pick "$MENU_SAVE"
  bar_round_trip
}

# exit_brevant: "Exit" from the menu; returns once the program has ended (20 s
# at most: a busy machine ends a program slowly, wine's the slowest). A pick
# that did not reach Exit (the program runs on with its bar shown and nothing
# else) is made again, once.
_exited_or_missed() {
  _session_not_alive "$BREVANT_PID" && return 0
  viewable "$BAR_WINDOW" && [[ $(shown_windows "$BREVANT_PID" | wc -l) == 1 ]] &&
    [[ -z $(_popups) ]] && ((++_EXIT_IDLE_POLLS >= 100))
}
exit_brevant() {
  local attempt
  for attempt in 1 2; do
    menu_pick "$MENU_EXIT"
    _EXIT_IDLE_POLLS=0
    wait_until 20 _exited_or_missed || break
    _session_not_alive "$BREVANT_PID" && return 0
    log "Exit: the program still runs with its bar alone shown (attempt $attempt)"
  done
  _session_not_alive "$BREVANT_PID" ||
    fail "Exit did not end the program; its windows: $(shown_windows "$BREVANT_PID" | tr '\n' ' ')"
}

# menu_named NAME: picks the command of the pop-up menu with that name (as menu_pick).
menu_named() {
  local names=("Launch Selected" "Hide Launchbar" "Copy Selected" "Paste from Clipboard"
    "Remove Selected" "Save List" "Clear List" "Wipe List" "Open URL" "Help" "About Brevant" Exit)
  local i
  for i in "${!names[@]}"; do
    if [[ ${names[i]} == "$1" ]]; then
      menu_pick $((i + 1))
      return 0
    fi
  done
  fail "no command '$1' in the menu"
}

# stored KEY: the value under KEY in [Settings] of the store file, as written.
stored() {
  awk -v k="$1" -F= '
    /^\[/ { in_s = ($0 == "[Settings]") ; next }
    in_s && $1 == k { sub(/^[^=]*=/, ""); print; exit }' "$(STORE_FILE)"
}

# wait_for_named WINDOW-NAME [TIMEOUT]: prints the id of a visible window
# with exactly that title.
_named_now() {
  _NAMED=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [[ -n $_NAMED ]]
}

wait_for_named() {
  # Searched again until found: one search may end early when a window goes away
  # while it runs.
  wait_until "${2:-10}" _named_now "$1" || fail "no window named '$1'"
  printf '%s\n' "$_NAMED"
}

# no_named WINDOW-NAME: true when no visible window has that title.
no_named() {
  ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# pixel_at X Y: the colour of a screen pixel as #rrggbb.
pixel_at() {
  "$(tool pixel)" "$1" "$2"
}

# wait_for_focus WID [TIMEOUT]: waits up to TIMEOUT seconds (default 5) until
# the keyboard's focus is in the window (the keys typed next go there).
_focus_is() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }
wait_for_focus() {
  wait_until "${2:-5}" _focus_is "$1" ||
    fail "the keyboard's focus did not come to window $1 within ${2:-5}s (it is in $(xdotool getwindowfocus 2>/dev/null))"
}

# expect_pixel WHAT X Y COLOUR [TIMEOUT]: waits up to TIMEOUT seconds (default
# 3) for the pixel to show COLOUR (#rrggbb), as a window is painted.
_pixel_is() { [[ $(pixel_at "$1" "$2") == "$3" ]]; }
expect_pixel() {
  wait_until "${5:-3}" _pixel_is "$2" "$3" "$4" || true
  expect_eq "$1" "$4" "$(pixel_at "$2" "$3")"
}

# double_click X Y
double_click() {
  xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1
}

# box_says TEXT [TIMEOUT]: waits for the message box titled "Brevant", checks
# that its text holds TEXT (read with Ctrl+C, which copies a message box's
# title and text), and closes it with Return.
_box_copied_says() {
  xdotool key ctrl+c
  _BOX_TEXT=$(timeout 2 xclip -selection clipboard -o 2>/dev/null) || _BOX_TEXT=""
  [[ $_BOX_TEXT == *"$1"* ]]
}

box_says() {
  local box
  box=$(wait_for_named Brevant "${2:-10}")
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  # Ctrl+C again until the copy arrives: the box takes the keyboard when the window
  # manager gives it, which a busy machine may delay.
  _BOX_TEXT=""
  wait_until 5 _box_copied_says "$1" || fail "the message box does not say '$1'; it says: $_BOX_TEXT"
  log "ok: the message box says '$1'"
  BOXES_SEEN=$((${BOXES_SEEN:-0} + 1))
  take_screenshot "box_$BOXES_SEEN"
  xdotool key Return
  wait_until 5 no_named Brevant || fail "the message box did not close"
}

# brevant_boxes: how many message boxes titled "Brevant" are shown.
brevant_boxes() {
  xdotool search --onlyvisible --name '^Brevant$' 2>/dev/null | wc -l
}

# no_box_comes [SECONDS]: true when no message box titled "Brevant" is shown at
# any time for SECONDS (default 1): a box that must not come has no sign to wait for.
no_box_comes() { holds_for "${1:-1}" no_named Brevant; }

# shown_windows PID: the program's shown windows, its tray icon not counted.
shown_windows() {
  local tray w
  tray=" $(_session_tray_windows | tr '\n' ' ') "
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    [[ $tray == *" $w "* ]] || echo "$w"
  done
}

# tray_icons: how many programs have an icon in the tray (by their process ids).
tray_icons() {
  local id
  _session_tray_windows | while read -r id; do
    xprop -id "$id" _NET_WM_PID 2>/dev/null | sed -nE 's/.* = ([0-9]+)$/\1/p'
  done | sort -u | wc -l
}
tray_icons_are() { [[ $(tray_icons) == "$1" ]]; }

_geometry_is() {
  [[ $(window_geometry "$1" 2>/dev/null) == "$2" ]]
}

# expect_geometry WHAT WID "X Y W H" [TIMEOUT]: waits up to TIMEOUT seconds
# (default 3) for the window to settle there (window managers move
# asynchronously), then checks it.
expect_geometry() {
  wait_until "${4:-3}" _geometry_is "$2" "$3" || true
  expect_eq "$1" "$3" "$(window_geometry "$2")"
}

# wm_move WID X Y: the window manager moves the window, as a tiling rule or a
# panel would; waits until it is there.
wm_move() {
  local w h
  read -r _ _ w h <<<"$(window_geometry "$1")"
  xdotool windowmove "$1" "$2" "$3"
  wait_until 3 _geometry_is "$1" "$2 $3 $w $h" || fail "the window manager did not move $1 to $2,$3"
}

# alt_drag X Y TX TY: the user moves the window under X Y by the window
# manager's Alt+drag (openbox) to put that point at TX TY.
alt_drag() {
  press_drag --key alt "$1" "$2" $((($1 + $3) / 2)) $((($2 + $4) / 2)) "$3" "$4"
}

# drag_by X Y DX DY: presses the left button at X Y, moves the pointer by DX DY
# in two steps and releases it there.
drag_by() {
  press_drag "$1" "$2" $(($1 + $3 / 2)) $(($2 + $4 / 2)) $(($1 + $3)) $(($2 + $4))
}

# drag_window WID DX DY TX TY CHECK [ARG...]: presses the left button at DX DY
# inside the window (its "Move " label, say), drags the pointer to TX TY, and
# waits up to 5 s for CHECK. A drag that the window did not follow to its end (a
# busy machine, or wine's move loop, took the release before the last motion) is
# made again from where the window is then, three times at most.
drag_window() {
  local wid=$1 dx=$2 dy=$3 tx=$4 ty=$5 attempt geometry x y
  shift 5
  for attempt in 1 2 3; do
    geometry=$(window_geometry "$wid")
    read -r x y _ _ <<<"$geometry"
    x=$((x + dx)) y=$((y + dy))
    press_drag "$x" "$y" $(((x + tx) / 2)) $(((y + ty) / 2)) "$tx" "$ty"
    wait_until 5 "$@" && return 0
    log "window $wid did not follow the drag to $tx,$ty: at $(window_geometry "$wid") (attempt $attempt)"
    settle_window "$wid"
  done
  fail "window $wid did not follow three drags to $tx,$ty: at $(window_geometry "$wid")"
}

# window_sized PID "W H": prints the id of a visible window of the process
# with that size (the mini window is 46 32, the flash 42 42).
window_sized() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    if [[ $(window_geometry "$w" 2>/dev/null) == *" $2" ]]; then
      printf '%s\n' "$w"
      return 0
    fi
  done
  return 1
}

# is_viewable WID: true while the window is mapped.
is_viewable() { viewable "$1"; }

# wait_for_window_sized PID "W H" [TIMEOUT]: waits for such a window (see
# window_sized) and prints its id.
wait_for_window_sized() {
  wait_until "${3:-5}" window_sized "$1" "$2" >/dev/null ||
    fail "no window of pid $1 sized $2 within ${3:-5}s"
  window_sized "$1" "$2"
}

# shown_tip PID: prints "ID X Y W H" of a tool tip the process shows.
shown_tip() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '= _NET_WM_WINDOW_TYPE_TOOLTIP'; then
      printf '%s %s\n' "$w" "$(window_geometry "$w")"
      return 0
    fi
  done
  return 1
}

# shown_menu PID: prints "ID X Y W H" of a pop-up menu the process shows: a
# window the window manager does not manage, other than a tool tip or the
# tray icon.
shown_menu() {
  local w tray
  tray=$(_session_tray_windows)
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    grep -qxF -- "$w" <<<"$tray" && continue
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_TOOLTIP' && continue
    printf '%s %s\n' "$w" "$(window_geometry "$w")"
    return 0
  done
  return 1
}
