#!/usr/bin/env bash
# Checks the desktop test harness with its own helper programs only: that a
# session starts and cleans up after itself, that drags of each kind reach a
# drop target with the data they should carry, that screenshots show the
# screen, that tray icons are found and clickable, and that the fake opener
# and the clipboard helpers record and return exact data.
#
# Needs BREVANT_TOOLS_DIR (dragsource, droptarget, screenshot).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=session.sh
source "$here/session.sh"

# --- cleanup of a session, checked from outside --------------------------

# Runs a session in a child shell that exits with $1, with its temp dir in
# $scratch; prints "DIR PID..." (its temp dir and processes).
run_child_session() {
  TMPDIR=$scratch bash -c '
    set -euo pipefail
    source "$1"
    session_start --wm --tray
    session_on_exit touch "$TMPDIR/hook-ran"
    printf "%s %s\n" "$SESSION_DIR" "${SESSION_PIDS[*]}"
    exit "$2"
  ' child "$here/session.sh" "$1" 2>"$scratch/child.err"
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brevant-selftest.XXXXXXXX")
trap 'rm -rf "$scratch"' EXIT
for child_rc in 0 3; do
  rm -f "$scratch/hook-ran"
  rc=0
  report=$(run_child_session "$child_rc") || rc=$?
  [[ $rc == "$child_rc" ]] || fail "child session exited $rc, expected $child_rc: $(cat "$scratch/child.err")"
  read -r child_dir child_pids <<<"$report" || fail "child session reported nothing"
  [[ $child_dir == "$scratch"/* && -n $child_pids ]] || fail "child session reported '$report'"
  for pid in $child_pids; do
    ! _session_alive "$pid" || fail "pid $pid of a finished session still runs"
  done
  [[ -e $scratch/hook-ran ]] || fail "the exit hook of the child session did not run"
  if ((child_rc == 0)); then
    [[ ! -e $child_dir ]] || fail "a passing session left $child_dir behind"
  else
    [[ -d $child_dir/logs ]] || fail "a failing session did not keep $child_dir"
    grep -q 'session files kept' "$scratch/child.err" || fail "a failing session did not say where its files are"
  fi
done
rm -rf "$scratch"
trap - EXIT
log "child sessions cleaned up after themselves"

# --- the session used for the rest --------------------------------------

session_start --wm --tray
[[ $DISPLAY =~ ^:[0-9]+$ ]] || fail "DISPLAY is '$DISPLAY'"
[[ $XDG_CONFIG_HOME == "$SESSION_DIR/config" && -d $XDG_CONFIG_HOME ]] || fail "XDG_CONFIG_HOME is '$XDG_CONFIG_HOME'"
[[ $(stat -c %a "$XDG_RUNTIME_DIR") == 700 ]] || fail "XDG_RUNTIME_DIR is not 0700"
[[ -z ${DBUS_SESSION_BUS_ADDRESS+set} ]] || fail "DBUS_SESSION_BUS_ADDRESS is still set"
[[ -z $(ls -A "$XDG_CONFIG_HOME") ]] || fail "the window manager or tray wrote to XDG_CONFIG_HOME: $(ls -A "$XDG_CONFIG_HOME")"

take_screenshot blank

saved=$SESSION_DIR/dropped
session_spawn droptarget "$(tool droptarget)" --x 100 --y 100 --w 400 --h 300 \
  --save "$saved" --tray --tooltip "harness tray"
dt_pid=$SPAWNED_PID
dt_out=$SPAWNED_OUT
wait_for_line "$dt_out" '^ready$'
grep -qx 'tray available yes' "$dt_out" || fail "droptarget saw no tray: $(cat "$dt_out")"

win=$(wait_for_window "$dt_pid")
geometry=$(window_geometry "$win")
[[ $geometry == "100 100 400 300" ]] || fail "droptarget window at '$geometry', expected '100 100 400 300'"
target_x=300 target_y=250

# --- drags ---------------------------------------------------------------

report=$SESSION_DIR/report

drop_ended_after() {
  tail -n +$(($1 + 1)) "$dt_out" | grep -q '^drop end'
}

# drag_and_report MODE ARG...: drags onto the drop target, waits for the
# drop to end and leaves the target's lines for this drop in $report.
drag_and_report() {
  local before
  before=$(wc -l <"$dt_out")
  drag_text_to "$target_x" "$target_y" "$@"
  wait_until 5 drop_ended_after "$before" ||
    fail "droptarget reported no drop for $1 (source said $DRAG_RESULT)"
  tail -n +$((before + 1)) "$dt_out" >"$report"
  log "droptarget got: $(cut -c 1-100 "$report" | tr '\n' '|')"
}

has() { grep -qxF -- "$1" "$report" || fail "expected line '$1' in the drop report: $(cut -c 1-100 "$report")"; }
lacks() { ! grep -qE -- "$1" "$report" || fail "unexpected line matching '$1' in the drop report: $(cut -c 1-100 "$report")"; }

drag_and_report text $'Hello, w\u00f6rld \u2013 line one\nline two\ttab'
[[ $DRAG_RESULT == copy ]] || fail "text drag ended with '$DRAG_RESULT', expected copy"
has 'format text/plain'
has $'text Hello, w\u00f6rld \u2013 line one\\nline two\\ttab'
lacks '^url '

asked() { grep -qxF -- "request $1" "$DRAG_LOG" || fail "the target never asked dragsource for $1: $(cat "$DRAG_LOG")"; }

# A browser's link: text/uri-list alone, no text/plain.
url='https://example.org/path?q=a%20b&x=1#frag'
drag_and_report uri "$url"
[[ $DRAG_RESULT == copy ]] || fail "uri drag ended with '$DRAG_RESULT', expected copy"
has 'format text/uri-list'
lacks '^format text/plain$'
has "url $url"
asked text/uri-list
cmp -s <(printf '%s\r\n' "$url") "$saved/format-text_uri-list" || fail "text/uri-list bytes differ"

# Firefox's text/x-moz-url alone; Qt shows it as text/uri-list.
drag_and_report moz-url 'https://example.org/moz' --title 'Example page'
has 'format text/uri-list'
lacks '^format text/plain$'
has 'url https://example.org/moz'
asked text/x-moz-url

# Exact offers, more than three (the target reads them from XdndTypeList).
drag_and_report offer text/html '<b>bold</b>' --offer text/x-one 1 --offer text/x-two 2 \
  --offer text/x-three 3
for format in text/html text/x-one text/x-two text/x-three; do has "format $format"; done
lacks '^format text/plain$'
[[ $(cat "$saved/format-text_html") == '<b>bold</b>' ]] || fail "text/html carried '$(cat "$saved/format-text_html")'"

drag_and_report image
has 'image 48x32'
lacks '^format text/'
lacks '^text '
lacks '^url '

file="$SESSION_DIR/a file with spaces.txt"
echo content >"$file"
drag_and_report file "$file"
has 'format text/uri-list'
has "url file://${file// /%20}"

# Raw text/plain: a NUL, a byte that is not UTF-8, and 300 kB, which the X
# server only passes in pieces (INCR). Qt takes text/plain as UTF8_STRING
# and decodes it, so the stray byte arrives as U+FFFD.
blob_with() {
  printf 'before\0after %s end\n' "$1"
  head -c 300000 /dev/zero | tr '\0' 'x'
}
blob=$SESSION_DIR/blob.txt
blob_with $'\xff' >"$blob"
blob_with $'\xef\xbf\xbd' >"$SESSION_DIR/blob.expected"
drag_and_report text-file "$blob"
has 'format text/plain'
cmp -s "$SESSION_DIR/blob.expected" "$saved/format-text_plain" ||
  fail "text/plain bytes differ from what was dragged: $(cmp "$SESSION_DIR/blob.expected" "$saved/format-text_plain")"
grep -q '^text before\\0after ' "$report" || fail "the NUL did not survive as text"

# A drop on the bare root window: nobody takes it, on either path.
DRAG_SOURCE_POS="700 700" drag_text_to 900 100 text nowhere
[[ $DRAG_RESULT == ignore ]] || fail "a text drop on the root ended with '$DRAG_RESULT'"
drag_text_to 900 100 uri https://example.org/nowhere
[[ $DRAG_RESULT == ignore ]] || fail "a uri drop on the root ended with '$DRAG_RESULT'"

# --- screenshot ----------------------------------------------------------

take_screenshot windows
png=$ARTIFACT_DIR/windows.png
[[ $(head -c 8 "$png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$png is not a PNG"
size=$(od -An -tu1 -j 16 -N 8 "$png" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
[[ $size == "1280 1024" ]] || fail "screenshot is $size, expected 1280 1024"
! cmp -s "$ARTIFACT_DIR/blank.png" "$png" || fail "the screenshot with windows equals the blank one"
(($(stat -c %s "$png") > $(stat -c %s "$ARTIFACT_DIR/blank.png"))) ||
  fail "the screenshot with windows is not larger than the blank one"

# --- tray ----------------------------------------------------------------

centre=$(tray_icon_centre --pid "$dt_pid")
read -r ix iy <<<"$centre"
panel=$(window_geometry "$SESSION_TRAY_PANEL")
read -r px py pw ph <<<"$panel"
((ix > px && ix < px + pw && iy > py && iy < py + ph)) ||
  fail "tray icon centre $centre lies outside the panel $panel"
xdotool mousemove "$ix" "$iy" click 1
wait_for_line "$dt_out" '^tray trigger$' 5
xdotool click 3
wait_for_line "$dt_out" '^tray context$' 5

# --- opener --------------------------------------------------------------

fake_opener_install
[[ $(command -v xdg-open) == "$SESSION_DIR/bin/xdg-open" ]] || fail "the fake xdg-open is not first on PATH"
xdg-open 'https://example.org/a b?c=d&e'
xdg-open --flag 'two words' $'new\nline' ''
[[ $(fake_opener_count) == 2 ]] || fail "fake opener counted $(fake_opener_count) calls"
[[ $(fake_opener_arg 1) == 'https://example.org/a b?c=d&e' ]] || fail "first call: '$(fake_opener_arg 1)'"
[[ $(fake_opener_arg 2 3) == $'new\nline' ]] || fail "second call, argument 3: '$(fake_opener_arg 2 3)'"
[[ -z $(fake_opener_arg 2 4) ]] || fail "second call, argument 4 is not empty"

# --- clipboard -----------------------------------------------------------

clip=$'clip \u2713 text\twith tab'
clip_set "$clip"
[[ $(clip_get) == "$clip" ]] || fail "clipboard holds '$(clip_get)'"
clip_set "second"
[[ $(clip_get) == second ]] || fail "clipboard holds '$(clip_get)' after a second clip_set"

take_screenshot final
log "harness self-test passed"
