# shellcheck shell=bash
# The steps that both drivers of a table take alike, the Linux test in
# tests/desktop and the wine test in tests/windows. What differs between the
# systems stays with the driver, which gives before it uses them:
#   CLI_WAIT       seconds a command-line start may take (CLI_LIMIT, set for one
#                  call, overrides it): above the 20 s a start gives a Brevant it
#                  started itself, so that the start's own line is what is seen
#   OPEN_WAIT      seconds until the desktop's opener has been called
#   CLI_ONE_LINE   1 where a start that says something on standard error, or prints
#                  "The ..." on standard output, must say it in exactly one line
#   drop_text      a function: drop_text X Y TEXT drops TEXT there from another program
# Source it after session.sh, brevant.sh and cases.sh.

# --- the command line ----------------------------------------------------

# says PATTERN FILE: a line of FILE (whichever system's line ends) matches the
# extended pattern; "^$" stands for an empty file.
says() {
  if [[ $1 == '^$' ]]; then [[ ! -s $2 ]]; else tr -d '\r' <"$2" | grep -Eq -- "$1"; fi
}

# run_cli STATUS OUT_PATTERN ERR_PATTERN ARG...: a start of the program that ends
# within the wait, with that status, saying that. An argument "<FILE" as the last
# one feeds FILE to its standard input.
run_cli() {
  local want=$1 out=$2 err=$3 status=0 limit=${CLI_LIMIT:-$CLI_WAIT}
  shift 3
  if [[ ${!#} == '<'* ]]; then
    local input=${!#}
    set -- "${@:1:$#-1}"
    session_spawn cli bash -c 'exec "$@" <"$0"' "${input#<}" "$BREVANT_BIN" "$@"
  else
    session_spawn cli "$BREVANT_BIN" "$@"
  fi
  wait_until "$limit" _session_not_alive "$SPAWNED_PID" || fail "brevant $* did not end within ${limit}s"
  wait "$SPAWNED_PID" || status=$?
  expect_eq "brevant $*: status" "$want" "$status"
  says "$out" "$SPAWNED_OUT" || fail "brevant $*: standard output: $(head -c 300 "$SPAWNED_OUT")"
  says "$err" "$SPAWNED_ERR" || fail "brevant $*: standard error: $(cat "$SPAWNED_ERR")"
  if [[ ${CLI_ONE_LINE:-} == 1 ]]; then
    [[ $err == '^$' ]] || expect_eq "brevant $*: lines on standard error" 1 "$(wc -l <"$SPAWNED_ERR")"
    [[ $out != '^The '* ]] || expect_eq "brevant $*: lines on standard output" 1 "$(wc -l <"$SPAWNED_OUT")"
  fi
}

# cli_case STATUS OUT_PATTERN ERR_PATTERN ARGS: a case of a table; ARGS is written
# as a shell would take it.
cli_case() {
  local status=$1 out=$2 err=$3
  eval "set -- $4"
  run_cli "$status" "$out" "$err" "$@"
}

# brevant_pids: the processes of this program with a window on this (private) display:
# on Linux those of $BREVANT_BIN, under wine those of a brevant.exe.
brevant_pids() {
  local exe="" w pid
  [[ $CASES_SYSTEM == windows ]] || exe=$(readlink -f "$BREVANT_BIN")
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    xprop -id "$w" _NET_WM_PID 2>/dev/null | sed -nE 's/.* = ([0-9]+)$/\1/p'
  done | sort -u | while read -r pid; do
    if [[ -n $exe ]]; then
      [[ $(readlink -f "/proc/$pid/exe" 2>/dev/null) == "$exe" ]] && echo "$pid"
    else
      tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qi 'brevant\.exe$' && echo "$pid"
    fi
  done
  return 0
}
_one_brevant() { [[ $(brevant_pids | wc -l) == 1 ]]; }

# --- the list and the opener ---------------------------------------------

# row_y ROW: where row ROW (from 1) of the launchbar's list is on the screen.
row_y() { echo $((139 + 13 * ($1 - 1))); }

# write_rows ROW...: a store that holds these rows, in order. Its format escapes a
# backslash as two.
write_rows() {
  local store=$'[Settings]\n' i=0 row
  for row in "$@"; do
    store+="$i=${row//\\/\\\\}"$'\n'
    i=$((i + 1))
  done
  write_store "$store"
}

# expect_stored_rows WHAT FIRST CASE...: the stored rows from FIRST (from 0) on are
# the cases' (NOTE|ROW), NOTE naming the case in a failure.
expect_stored_rows() {
  local what=$1 i=$2 c
  shift 2
  for c in "$@"; do
    case_split 2 "$c"
    expect_eq "row $((i + 1))${what:+, $what}${CASE[0]:+ (${CASE[0]})}" "${CASE[1]}" "$(stored "$i")"
    i=$((i + 1))
  done
}

opened=0
opened_at_least() { (($(fake_opener_count) >= $1)); }
# expect_opened WHAT ADDRESS: the desktop's opener is called once more, with ADDRESS.
expect_opened() {
  opened=$((opened + 1))
  wait_until "$OPEN_WAIT" opened_at_least "$opened" || fail "$1: nothing was opened"
  expect_eq "$1: opened" "$2" "$(fake_opener_arg "$opened")"
}

# paste_and_copy: each text of road_of_one_address' "pasted" section put on the
# clipboard by another program and taken by Paste from Clipboard (PASTED holds
# those cases); then each row of its "copied" section selected and copied out.
paste_and_copy() {
  local c
  cases road_of_one_address pasted
  PASTED=("${CASES[@]}")
  for c in "${PASTED[@]}"; do
    case_split 2 "$c"
    clip_set "${CASE[0]}"
    clipboard_taken_up
    menu_pick "$MENU_PASTE"
  done
  cases road_of_one_address copied
  for c in "${CASES[@]}"; do
    case_split 2 "$c"
    xdotool mousemove 40 "$(row_y "${CASE[0]}")" click 1
    click_apart
    menu_pick "$MENU_COPY"
    expect_eq "row ${CASE[0]} copied out" "${CASE[1]}" "$(clip_get)"
  done
}

# write_launch_rows: the store holds the rows of launch_no_programs' "rows" section.
write_launch_rows() {
  local c rows=()
  cases launch_no_programs rows
  for c in "${CASES[@]}"; do
    case_split 2 "$c"
    rows+=("${CASE[1]}")
  done
  write_rows "${rows[@]}"
}

# launch_rows: the rows written by write_launch_rows (OPENS|ROW), each double-clicked
# in turn: a program's row (OPENS is "refused") is refused with one box and reaches
# no opener; any other opens OPENS, with no box.
launch_rows() {
  local i
  cases launch_no_programs rows
  local rows=("${CASES[@]}")
  for ((i = 0; i < ${#rows[@]}; i++)); do
    case_split 2 "${rows[i]}"
    double_click 40 "$(row_y $((i + 1)))"
    if [[ ${CASE[0]} == refused ]]; then
      box_says "\"${CASE[1]}\" is a program, and Brevant opens web addresses and documents, not programs, so it was not opened."
      no_box_comes 0.7 || true
      expect_eq "boxes after the refusal of row $i" 0 "$(brevant_boxes)"
      expect_eq "calls to the opener after the refusal of row $i" "$opened" "$(fake_opener_count)"
    else
      expect_opened "row $i" "${CASE[0]}"
      no_box_comes 0.5 || true
      expect_eq "boxes after row $i" 0 "$(brevant_boxes)"
    fi
  done
}

# --- import and export ---------------------------------------------------

# hrefs FILE: the addresses of a bookmark file, in order.
hrefs() { tr -d '\r' <"$1" | sed -nE 's/^ *<DT><A HREF="([^"]*)".*/\1/p'; }

# make_import_files: in the working folder, the files the import cases name.
make_import_files() {
  mkdir folder
  printf 'http://www.a.test/x\n\0\1\2binary' >binary.bin
  truncate -s 65M huge.txt
  : >empty.txt
  { printf 'http://long.test/'; head -c 15M /dev/zero | tr '\0' a; echo; } >long.txt
  printf '<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<DL><p>\r\n<DT><H3>Folder</H3>\r\n<DL><p>\r\n<DT><A HREF="https://www.Brevant.test/a?b=1&amp;c=2" ADD_DATE="1">A</A>\r\n</DL><p>\r\n<DT><A HREF="javascript:alert(1)">js</A>\r\n<dt><a href=http://two.test/>two</a>\r\n</DL><p>\r\n' >firefox.html
}

# addresses SECTION: ADDRESSES, the addresses of the section, one a line.
addresses() {
  cases import_export "$1"
  ADDRESSES=$(printf '%s\n' "${CASES[@]}")
}

# --- the menu ------------------------------------------------------------

# expect_outcome WHAT COMES: what the menu item WHAT did: "opens ADDRESS",
# "clipboard TEXT" or "box TEXT".
expect_outcome() {
  case $2 in
  "opens "*) expect_opened "$1" "${2#opens }" ;;
  "clipboard "*) expect_eq "$1: the clipboard" "${2#clipboard }" "$(clip_get)" ;;
  "box "*) box_says "${2#box }" ;;
  *) fail "no way to check '$2'" ;;
  esac
}

# emptied_case DONE ROW1: after DONE (a menu item, or "drop TEXT" on the list),
# row 1 is ROW1.
emptied_case() {
  case $1 in
  "drop "*) drop_text 60 300 "${1#drop }" ;;
  *)
    menu_named "$1"
    bar_round_trip # the command has run, and written the store if it does
    ;;
  esac
  expect_eq "after $1: row 1" "$2" "$(stored 0)"
}
removed_case() { expect_eq "after removing row 2: row $1" "$2" "$(stored $(($1 - 1)))"; }
wiped_case() { expect_eq "slots written" "$1" "$(grep -cE '^[0-9]+=' "$(STORE_FILE)")"; }

# --- a portable copy -----------------------------------------------------

# copy_row N: row N (from 0) of the list kept beside the portable copy in $copy.
copy_row() {
  tr -d '\r' <"$copy/Brevant.conf" | awk -v k="$1" -F= '$1 == k { sub(/^[^=]*=/, ""); print; exit }'
}
_last_saved() { [[ $(copy_row $((CASE[0] - 1))) == "${CASE[1]}" ]]; }
# expect_copy_saved: after Save List in the copy, its file holds the saved cases.
expect_copy_saved() {
  cases portable saved
  case_split 2 "${CASES[-1]}"
  wait_until 5 _last_saved || fail "Save wrote nothing beside the copy: $(cat "$copy/Brevant.conf")"
  _copy_saved_case() { expect_eq "the copy's row $1" "$2" "$(copy_row $(($1 - 1)))"; }
  each_case portable saved 2 _copy_saved_case
}

# second_start STATUS SAYS ARGS: a second start of the portable copy ($copy_bin)
# meets the first, ends with STATUS and says SAYS.
second_start() {
  local want=$1 says=$2 status=0
  eval "set -- $3"
  session_spawn again "$copy_bin" "$@"
  wait_until "$CLI_WAIT" _session_not_alive "$SPAWNED_PID" || fail "the second start of the copy did not end"
  wait "$SPAWNED_PID" || status=$?
  expect_eq "$* to the portable copy: status" "$want" "$status"
  tr -d '\r' <"$SPAWNED_OUT" | grep -qF -- "$says" || fail "it said: $(cat "$SPAWNED_OUT")"
}
