#!/usr/bin/env bash
# brevant.exe under wine at 96, 144 and 192 dpi (the prefix's LogPixels, read
# when a program starts): every window is its twips at that dpi, so 1.5 and 2
# times its size at 96 dpi. At each dpi: the launchbar, its strip docked at
# the top, the mini window and the flash, a drop on the bolt and a
# double-click on it, and the About window; the screenshots show the text
# whole, as on Linux: a row too long for the bar ends in "…" at its edge, and
# the About window's combo boxes hold their longest names (in their lists and
# in their fields). Wine has one dpi for the session and never sends WM_DPICHANGED: the
# change of dpi under a running window is tested in test_dpi_change.cpp.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/desktop_test.sh"

wine_session_start
drawn_text_exe=$(dirname "$WINDOW_TEXT_EXE")/drawn_text.exe
# drawn_text MODE TITLE [ROW]: how a window of Brevant fits its text (see the tool).
drawn_text() {
  wine "$drawn_text_exe" "$@" 2>/dev/null </dev/null || fail "drawn_text $* found nothing"
}
# fits WHAT: the About window's combo boxes show their text whole, in their fields and
# in the rows of their lists: no line of drawn_text combo ("NAME LAST WIDTH") has ink in
# the last two columns of its room, where text cut at the edge has it.
fits() {
  local line out
  out=$(drawn_text combo "About Brevant" | tr -d '\r')
  [[ -n $out ]] || { fail "$1: no combo box measured at $dpi dpi"; return; }
  while read -r line; do
    read -r -a words <<<"$line"
    local n=${#words[@]}
    ((n >= 3)) || { fail "$1: a line without its numbers: '$line'"; continue; }
    ((words[n - 2] <= words[n - 1] - 3)) || fail "$1: '$line' (cut at its edge) at $dpi dpi"
  done <<<"$out"
  log "ok: $1 whole at $dpi dpi: $(tr '\n' ';' <<<"$out")"
}

# px TWIPS DPI: the pixels the twips make at that dpi, rounded as Brevant does.
px() { awk -v t="$1" -v d="$2" 'BEGIN { v = t * d / 1440; printf "%d\n", (v < 0 ? -int(-v + 0.5) : int(v + 0.5)) }'; }
# at N DPI: a length of N pixels at 96 dpi, at that dpi.
at() { echo $(($1 * $2 / 96)); }

for dpi in 96 144 192; do
  log "--- $dpi dpi"
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >/dev/null 2>&1 </dev/null || fail "could not set LogPixels"
  write_store $'[Settings]\n0=|example.com\n1=|a.rather.long.mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm.example.org/with/a/path\n'
  start_bar
  # The bar: 1905 by 4770 twips at 1, 1700 (127 by 318 pixels at 0, 113 at 96 dpi).
  expect_eq "bar at $dpi dpi" "0 $(px 1700 "$dpi") $(px 1905 "$dpi") $(px 4770 "$dpi")" \
    "$(window_geometry "$BAR_WINDOW")"
  take_screenshot "${dpi}_01_bar"
  expect_eq "the end of a row too long for the bar at $dpi dpi" ellipsis \
    "$(drawn_text row-end "" 1 | tr -d '\r')"
  LIST_X=$(at 60 "$dpi") LIST_Y=$(($(px 1700 "$dpi") + $(at 150 "$dpi")))

  # "Move " dragged to the top: the strip spans the screen (its width in twips less
  # 200), 800 twips high.
  strip="0 0 $(px $((1280 * 1440 / dpi - 200)) "$dpi") $(px 800 "$dpi")"
  docked() { [[ $(window_geometry "$BAR_WINDOW") == "$strip" ]]; }
  drag_window "$BAR_WINDOW" "$(at 100 "$dpi")" "$(at 9 "$dpi")" "$(at 100 "$dpi")" 5 docked
  log "ok: docked at $dpi dpi: $strip"
  take_screenshot "${dpi}_02_docked"
  settle_window "$BAR_WINDOW"
  LIST_X=$(at 300 "$dpi") LIST_Y=$(($(px 800 "$dpi") - $(at 12 "$dpi")))

  # "Hide": the mini window (690 by 480 twips) and the flash (630 square) in the middle.
  xdotool mousemove "$(at 12 "$dpi")" "$(at 6 "$dpi")" click 1
  wait_until 5 unmapped "$BAR_WINDOW" || fail "Hide did not hide the bar"
  mini_size="$(px 690 "$dpi") $(px 480 "$dpi")" flash_size="$(px 630 "$dpi") $(px 630 "$dpi")"
  wait_for_flash "$BREVANT_PID" "$flash_size"
  flash=$FLASH
  mini=$(wait_until 5 window_of_size "$BREVANT_PID" "$mini_size" &&
    window_of_size "$BREVANT_PID" "$mini_size") || fail "no mini window of $mini_size"
  expect_eq "mini window at $dpi dpi" "0 0 $mini_size" "$(window_geometry "$mini")"
  read -r fx fy fw fh <<<"$FLASH_GEOMETRY"
  centre=$((fx + fw / 2))
  ((centre >= 638 && centre <= 642)) || fail "the flash is not in the middle: $fx $fy $fw $fh"
  take_screenshot "${dpi}_03_mini_and_flash"
  wait_until 5 _fails viewable "$flash" || fail "the flash did not close at $dpi dpi"

  # A drop on the bolt reaches the list; a double-click on it brings the bar back.
  drop_text_to "$(at 18 "$dpi")" "$(at 16 "$dpi")" "http://dpi$dpi.example/"
  click_apart
  double_click "$(at 18 "$dpi")" "$(at 16 "$dpi")"
  wait_until 5 viewable "$BAR_WINDOW" || fail "double-click on the bolt: the bar did not come back"
  wait_until 5 unmapped "$mini" || fail "double-click on the bolt: the mini window is still shown"
  settle_window "$BAR_WINDOW"
  click_apart
  take_screenshot "${dpi}_04_dropped"
  # The drop was taken: its row must be in the list, whatever becomes of the menu.
  row_listed() {
    wine "$WINDOW_TEXT_EXE" --rows 2>/dev/null </dev/null | tr -d '\r' | grep -qxF "/dpi$dpi.example/"
  }
  wait_until 5 row_listed || fail "the drop on the bolt at $dpi dpi was taken, but its row is not in the list"
  # Under load the menu may open after the keys that pick from it: picked again until saved.
  saved() { [[ $(stored 2) == "/dpi$dpi.example/" ]]; }
  for attempt in 1 2 3; do
    save_list
    wait_until 2 saved && break
    log "Save List did not reach the file (attempt $attempt)"
    xdotool key Escape
    click_apart
  done
  expect_eq "dropped on the bolt at $dpi dpi, saved" "/dpi$dpi.example/" "$(stored 2)"
  click_apart

  # About: its client area, 4995 by 4035 twips.
  menu_pick "$MENU_ABOUT"
  about=$(wait_for_named "About Brevant" 10)
  settle_window "$about"
  wait_for_focus "$about"
  read -r ax ay aw ah <<<"$(window_geometry "$about")"
  expect_eq "About at $dpi dpi" "$(px 4995 "$dpi") $(px 4035 "$dpi")" "$aw $ah"
  take_screenshot "${dpi}_05_about"
  fits "the combo boxes' lists and fields"
  take_screenshot "${dpi}_06_about_lists_closed"
  # The colour box's last and longest name, picked with the arrow keys, in its field
  # (seen once the focus has moved on).
  xdotool windowfocus --sync "$about" 2>/dev/null || true
  xdotool key Tab Down Down Down Down Down Down Down Tab
  yellow_in_field() { window_text "About Brevant" | tr -d '\r' | grep -qx 'Yellow #2'; }
  wait_until 5 yellow_in_field || fail "the colour box's field does not show Yellow #2: $(window_text "About Brevant" | tr '\r\n' '  ')"
  take_screenshot "${dpi}_07_about_yellow_2"
  fits "the colour box with \"Yellow #2\""
  # Its close box's command (Alt+F4) closes it.
  xdotool windowfocus --sync "$about" 2>/dev/null || true
  xdotool key alt+F4
  wait_until 5 no_named "About Brevant" || fail "the About window did not close"
  wait_until 5 viewable "$BAR_WINDOW" || fail "the bar did not come back after About"
  settle_window "$BAR_WINDOW"
  # Exit, so that the docked strip gives its band back: wine keeps the band of a
  # toolbar whose program was killed, and the next start would dock below it.
  click_apart
  exit_brevant
done
log "ok: Brevant is its twips at 96, 144 and 192 dpi"
