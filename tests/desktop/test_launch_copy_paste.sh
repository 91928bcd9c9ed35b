#!/usr/bin/env bash
# Launching through the desktop's opener (a fake one here), "Copy Selected"
# and "Paste from Clipboard" with other programs, and the "Open URL" prompt.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"

session_start --wm --tray
fake_opener_install
marker=$SESSION_DIR/injected
evil="/x.org/\$(touch $marker);\`touch $marker\`"
write_store "[Settings]
0=|example.com/a b
1=\"$evil\"
2=-n not-an-option
"
start_bar
LIST_X=60 LIST_Y=400

# A double-click opens the expanded address; the window keeps responding.
double_click 40 139
wait_until 5 bash -c "[[ \$(source $here/lib/session.sh; FAKE_OPENER_LOG=$FAKE_OPENER_LOG fake_opener_count) -ge 1 ]]" || true
expect_eq "opened" "http://www.example.com/a b" "$(fake_opener_arg 1)"

double_click 40 156
wait_for_opener_calls 2
expect_eq "opened as one argument" "http:/$evil" "$(fake_opener_arg 2)"
[[ ! -e $marker ]] || fail "a shell interpreted the address"

# "Copy Selected": the second row, expanded, on the desktop clipboard.
menu_pick "$MENU_COPY"
expect_eq "copied" "http:/$evil" "$(clip_get)"

# "Paste from Clipboard": text another program put there is added in compact form.
clip_set "http://www.pasted.example/page"
menu_pick "$MENU_PASTE"
save_list
expect_eq "pasted, saved" "|pasted.example/page" "$(stored 3)"

# "Open URL": the typed address opens as typed; it is not added to the list.
menu_pick "$MENU_OPEN_URL"
prompt=$(wait_for_named "Open URL" 10)
take_screenshot open_url_prompt
xdotool windowactivate --sync "$prompt" type --delay 20 "https://typed.example/?q=a b"
xdotool key Return
wait_until 5 no_named "Open URL" || fail "the prompt did not close"
wait_for_opener_calls 3
expect_eq "typed address opened" "https://typed.example/?q=a b" "$(fake_opener_arg 3)"
save_list
expect_eq "typed address not stored" "" "$(stored 4)"

# Cancel opens nothing.
count=$(fake_opener_count)
menu_pick "$MENU_OPEN_URL"
prompt=$(wait_for_named "Open URL" 10)
xdotool windowactivate --sync "$prompt" key Escape
wait_until 5 no_named "Open URL" || fail "the prompt did not close on Escape"
expect_eq "nothing opened after Cancel" "$count" "$(fake_opener_count)"
