#!/usr/bin/env bash
# Whatever is found in the settings file, dropped or clicked: Brevant keeps
# running, keeps responding and loses nothing.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm --tray
LIST_X=60 LIST_Y=300
work=$SESSION_DIR/hostile
mkdir -p "$work"

# responsive [changed]: the menu opens and closes on "Save List" (menu_pick fails
# when it never shows); with "changed", the list changed since the last Save and the
# Save reaches the disk within a few seconds. (A Save of an unchanged list leaves
# the file alone.)
responsive() {
  local before
  before=$(stat -c %Y.%i "$(STORE_FILE)" 2>/dev/null || echo none)
  menu_pick "$MENU_SAVE"
  [[ ${1:-} == changed ]] || return 0
  wait_until 10 bash -c "[[ \$(stat -c %Y.%i '$(STORE_FILE)' 2>/dev/null) != '$before' ]]" ||
    fail "no save within 10 s: the window does not respond"
}

# --- strange settings files ----------------------------------------------
head -c 200000 /dev/urandom >"$work/random.conf"
{
  printf '[Settings]\n0=|first.example\n'
  head -c 52428800 /dev/zero | tr '\0' 'x'
  printf '\n1=/second.example\n'
} >"$work/huge.conf"
printf '[Settings]\n0=|caf\xe9.example\n1=/\xff\xfe\x80bad\n2="unterminated\nBgCol=\xc3\x28\nFont=\xa0\xa1\n' >"$work/invalid_utf8.conf"
printf '[Settings\n0=\\\n\\x\n[]\n=\n;;;\n"' >"$work/broken_syntax.conf"

for case in random huge invalid_utf8 broken_syntax; do
  cp "$work/$case.conf" "$(STORE_FILE)" 2>/dev/null || { mkdir -p "$(dirname "$(STORE_FILE)")"; cp "$work/$case.conf" "$(STORE_FILE)"; }
  sum=$(sha256sum <"$(STORE_FILE)")
  start_brevant
  BAR_WINDOW=$(wait_for_window "$BREVANT_PID" 30)
  holds_for 0.5 _session_alive "$BREVANT_PID" || fail "$case: Brevant ended"
  take_screenshot "settings_$case"
  expect_eq "$case: file not rewritten at start" "$sum" "$(sha256sum <"$(STORE_FILE)")"
  session_stop "$BREVANT_PID"
done

# --- strange drops ---------------------------------------------------------
rm -f "$(STORE_FILE)"
start_bar
head -c 10485760 /dev/zero | tr '\0' 'a' | sed 's/^/http:\/\/www.big.example\//' >"$work/big.txt"
printf 'http://nul.example/a\0b\0c' >"$work/nul.txt"
printf 'http://bad.example/\xff\xfe\xc3\x28' >"$work/invalid.txt"
printf 'http://www.\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d.example/\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7' >"$work/rtl.txt"
printf 'http://emoji.example/\xf0\x9f\x98\x80\xf0\x9f\x91\x8d\xf0\x9f\x8f\xb3\xef\xb8\x8f\xe2\x80\x8d\xf0\x9f\x8c\x88' >"$work/emoji.txt"
for case in big nul invalid rtl emoji; do
  drag_text_to 60 300 text-file "$work/$case.txt"
  _session_alive "$BREVANT_PID" || fail "drop $case: Brevant ended"
  # A row holds at most 1 MB (what --add hands over): 10 MB is refused, and said so.
  if [[ $case == big ]]; then
    box_says "The text is longer than 1 MB, more than a row of the list holds"
    responsive
  else
    responsive changed
  fi
  log "ok: drop $case handled, window responds"
done
take_screenshot strange_drops
[[ $(stat -c %s "$(STORE_FILE)") -lt 1048576 ]] || fail "the 10 MB text was saved"
expect_eq "rtl entry" "|$(printf '\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d').example/$(printf '\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7')" "$(stored 2)"

# The saved file with all of it loads again.
session_stop "$BREVANT_PID"
start_bar
responsive
expect_eq "rtl entry after a restart" "|$(printf '\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d').example/$(printf '\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7')" "$(stored 2)"

# --- a thousand rapid commands ---------------------------------------------
args=()
for ((i = 0; i < 250; i++)); do
  args+=(mousemove 60 $((140 + i % 5 * 17)) click 1 click 3 key Escape key Down)
done
xdotool "${args[@]}"
_session_alive "$BREVANT_PID" || fail "Brevant ended under rapid input"
responsive
log "ok: 1000 rapid commands, still running and responding"
