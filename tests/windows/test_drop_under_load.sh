#!/usr/bin/env bash
# brevant.exe under wine, with the machine kept busy: drops made right after
# the program started (on the list) and right after the mini window appeared
# (on its bolt), round after round. A drop the drag source is told was taken
# ("copy") has landed: its row is in the list, or, for data with no text, the
# "no text" box shows. A drop that cannot land is refused, and the source is
# told so: it keeps its data. Never "copy" and nothing. Besides the busy loops,
# some sources answer late, as on a machine busier still: wine then gives up
# reading their offer, and hands the program an empty drop (the first of a run)
# or the data of the drop before.
#   DROP_ROUNDS=N    rounds (default 1); each round is four starts of the program
#   DROP_HOVER=S     seconds over the target before the release (default 1.2)
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../desktop/lib/session.sh"
source "$here/../desktop/lib/brevant.sh"
source "$here/lib/wine.sh"

ROUNDS=${DROP_ROUNDS:-1}
HOVER=${DROP_HOVER:-1.2}
# A start of wine on a busy machine takes many seconds.
SESSION_MAX_SECONDS=$((ROUNDS * 600 + 120))
NO_TEXT_BOX="Brevant can only accept URLs in text form...but images from Microsoft Internet Explorer 5 are acceptable as URLs if they are links"

wine_session_start
write_store $'[Settings]\n0=|example.com\n'

# The machine kept busy: one busy loop more than there are cores, stopped with the session.
for _ in $(seq 0 "$(nproc)"); do
  (while :; do :; done) &
  session_track $!
done
log "busy loops: $(($(nproc) + 1))"

# rows: the rows of the bar's list, read through the Win32 API (shown or hidden).
rows() {
  local attempt
  for attempt in 1 2 3; do
    if wine "$WINDOW_TEXT_EXE" --rows >"$SESSION_DIR/rows.out" 2>"$SESSION_DIR/rows.err" </dev/null; then
      tr -d '\r' <"$SESSION_DIR/rows.out"
      return 0
    fi
    log "reading the rows failed ($attempt): $(head -c 300 "$SESSION_DIR/rows.err")"
  done
  return 1
}
has_row() { rows | grep -qxF -- "$1"; }
box_shown() { ! no_named Brevant; }

SOURCES=()
# source_ready DRAGSOURCE-ARG...: a drag source waiting, away from Brevant's
# windows, so that the drop can follow the moment a window appears.
source_ready() {
  local bin wid gx gy gw gh
  bin=$(tool dragsource) || exit 1
  session_spawn dragsource "$bin" --x 1040 --y 600 "$@"
  SOURCE_PID=$SPAWNED_PID SOURCE_OUT=$SPAWNED_OUT
  SOURCES+=("$SOURCE_PID")
  wait_for_line "$SOURCE_OUT" '^ready$' 30
  wid=$(wait_for_window "$SOURCE_PID" 20) || exit 1
  read -r gx gy gw gh <<<"$(window_geometry "$wid")"
  SOURCE_X=$((gx + gw / 2)) SOURCE_Y=$((gy + gh / 2))
}

# drop_at X Y: drags from the waiting source and drops at X Y, after a hover
# long enough for a busy wine to answer. Sets DRAG_RESULT to what the source was
# told: "copy" when the target confirmed the drop as taken (XdndFinished), "none"
# when it refused it, before the release (the source says "ignore" then) or at the
# drop itself. The source stays until the program has stopped: a busy wine may
# still be reading its offer, and a source window gone by then ends the program
# (X's BadWindow).
drop_at() {
  press_drag --step 0.1 --hover "$HOVER" "$SOURCE_X" "$SOURCE_Y" \
    $(((SOURCE_X + $1) / 2)) $(((SOURCE_Y + $2) / 2)) "$1" "$2"
  wait_until 60 _session_line_in "$SOURCE_OUT" '^dropped ' || fail "the drag did not end within 60s"
  local released
  released=$(sed -n 's/^dropped //p' "$SOURCE_OUT" | tail -n 1)
  DRAG_RESULT=none
  [[ $released == ignore ]] && return 0
  wait_until 20 _session_line_in "$SOURCE_OUT" '^finished ' ||
    fail "the drop was made ($released) but not finished within 20s"
  if grep -qx 'finished accepted' "$SOURCE_OUT"; then
    DRAG_RESULT=$released
  else
    log "the target answered $released before the release, and refused the drop itself"
  fi
}

LANDED=0 REFUSED=0 LOST=0
# judge WHAT LANDED-CHECK...: a drop told "copy" must land within 10 s; one
# refused must not land.
judge() {
  local what=$1
  shift
  case $DRAG_RESULT in
  copy)
    if wait_until 10 "$@"; then
      LANDED=$((LANDED + 1))
      log "ok: $what: taken and landed"
    else
      LOST=$((LOST + 1))
      log "LOST: $what: the source was told copy, and nothing landed; rows: $(rows | tr '\n' ' ')"
      take_screenshot "lost_$LOST"
    fi
    ;;
  none)
    if ! holds_for 1 _fails "$@"; then
      LOST=$((LOST + 1))
      log "WRONG: $what: refused, and yet it landed"
    else
      REFUSED=$((REFUSED + 1))
      log "ok: $what: refused, nothing landed"
    fi
    ;;
  *)
    LOST=$((LOST + 1))
    log "WRONG: $what: the source was told '$DRAG_RESULT'"
    ;;
  esac
}

# start_and_wait: starts Brevant and waits for its bar, without settling it.
bar_shown() { window_of_size "$BREVANT_PID" "127 318" >/dev/null; }
start_and_wait() {
  local attempt
  for attempt in 1 2; do
    start_brevant
    if wait_until 20 bar_shown; then
      BAR_WINDOW=$(window_of_size "$BREVANT_PID" "127 318")
      return 0
    fi
    ((attempt == 1)) || fail "wine showed no window of Brevant in two starts"
    session_stop "$BREVANT_PID"
  done
}

# hide_bar: "Hide" on the bar; prints nothing, waits for the mini window.
mini_shown() { window_of_size "$BREVANT_PID" "46 32" >/dev/null; }
hide_bar() {
  local attempt
  for attempt in 1 2 3; do
    xdotool mousemove 12 123 click 1
    wait_until 10 mini_shown && return 0
    click_apart
    settle_window "$BAR_WINDOW"
  done
  fail "Hide showed no mini window"
}

stop_brevant() {
  session_stop "$BREVANT_PID"
  local pid
  for pid in "${SOURCES[@]}"; do session_stop "$pid"; done
  SOURCES=()
  wineserver -w >/dev/null 2>&1 </dev/null &
  local waiter=$!
  wait_until 10 _session_not_alive "$waiter" || kill "$waiter" 2>/dev/null || true
  wait "$waiter" 2>/dev/null || true
}

# check_no_box WHAT: a text drop shows no box.
check_no_box() {
  box_shown || return 0
  LOST=$((LOST + 1))
  log "WRONG: a box after a text drop on $1: $(window_text Brevant | tr '\n' ' ')"
  xdotool key Return
  wait_until 5 no_named Brevant || fail "the message box did not close"
}

# text_source ADDRESS [slow]: a source of that text; a slow one answers each
# request for it 30 s late, as a program stalled on a machine busier still might
# (wine waits half a second for each, some seconds on a busy machine).
text_source() {
  if [[ ${2:-} == slow ]]; then
    source_ready --offer text/plain "$1" --slow 30000
  else
    source_ready --text "$1"
  fi
}

# text_drops ROUND LIST-SOURCE BOLT-SOURCE: a start, text on the list the moment
# the bar is there, "Hide", and text on the bolt the moment the mini window is
# there, each from a source that is slow or not. (A row shows an address as it
# is stored: "http://" becomes "/".)
text_drops() {
  local r=$1
  text_source "http://start$r.example/" "$2"
  start_and_wait
  drop_at 60 300
  judge "$r, the list after start-up${2:+ ($2 source)}" has_row "/start$r.example/"
  check_no_box "the list"
  settle_window "$BAR_WINDOW"
  text_source "http://bolt$r.example/" "$3"
  hide_bar
  drop_at 18 16
  judge "$r, the bolt when shown${3:+ ($3 source)}" has_row "/bolt$r.example/"
  check_no_box "the bolt"
  stop_brevant
}

for ((round = 1; round <= ROUNDS; round++)); do
  log "round $round of $ROUNDS"
  # A slow source on the first drop of a run (wine then offers an empty drop),
  # and on a drop after another (wine then offers the data of the drop before).
  text_drops "$round" "" ""
  text_drops "${round}s" slow ""
  text_drops "${round}t" "" slow

  # Data with no text (HTML without plain text, a type wine passes on) on the
  # bolt, first in a new run (wine 8 hands a program the data of its last drag
  # when a new one offers no type wine knows).
  start_and_wait
  settle_window "$BAR_WINDOW"
  source_ready --offer text/html '<p>not a link</p>'
  hide_bar
  drop_at 18 16
  judge "$round, no text on the bolt when shown" box_shown
  if box_shown; then
    text=$(window_text Brevant) || text=""
    [[ $text == *"$NO_TEXT_BOX"* ]] || fail "the box does not say that the drop held no text: $text"
    xdotool windowfocus --sync "$(wait_for_named Brevant 5)" 2>/dev/null || true
    xdotool key Return
    wait_until 5 no_named Brevant || fail "the message box did not close"
  fi
  stop_brevant
done

log "drops taken and landed: $LANDED, refused: $REFUSED, taken and lost (or wrong): $LOST"
((LOST == 0)) || fail "$LOST of $((LANDED + REFUSED + LOST)) drops were taken and lost"
((LANDED > 0)) || fail "no drop was taken at all in $ROUNDS rounds"
