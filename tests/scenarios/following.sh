# shellcheck shell=bash
# The steps of the store-following test that the Linux and the wine drivers share:
# a running Brevant follows its store file as a sync tool or an editor changes it,
# within FOLLOW_WAIT seconds, and a file that is missing, half-written or garbage
# for a moment is never read as an empty list and brings no box. Source after
# session.sh, brevant.sh (and wine.sh) and steps.sh; STORE_FILE names the store.

FOLLOW_WAIT=2

# store_text ROW...: a store holding those rows.
store_text() {
  local i=0 row
  printf '[Settings]\n'
  for row in "$@"; do
    printf '%d=%s\n' "$i" "$row"
    i=$((i + 1))
  done
}

# replace_store TEXT: the store replaced as Syncthing does it: a temporary file
# beside it, the old file removed, the temporary file renamed into place. TEXT is
# given as $(...) gives it, without its last line break, and written with it.
replace_store() {
  local store folder
  store=$(STORE_FILE)
  folder=$(dirname "$store")
  printf '%s\n' "$1" >"$folder/.syncthing.Brevant.conf.tmp"
  rm -f "$store"
  mv "$folder/.syncthing.Brevant.conf.tmp" "$store"
}

# list_now: the running Brevant's rows, space-separated (its --export).
list_now() {
  timeout 20 "$BREVANT_BIN" --export - 2>/dev/null | tr -d '\r' |
    sed -nE 's/^ *<DT><A HREF="([^"]*)".*/\1/p' | tr '\n' ' ' | sed 's/ $//'
}

_list_is() { [[ $(list_now) == "$1" ]]; }

# expect_list WHAT "ROW ROW ..." [SECONDS]: the list shows those rows within the wait.
expect_list() {
  wait_until "${3:-$FOLLOW_WAIT}" _list_is "$2" ||
    fail "$1: the list is not '$2' within ${3:-$FOLLOW_WAIT}s; it is '$(list_now)'"
  log "ok: $1: the list is '$2'"
}

# keeps_list WHAT "ROW ..." MILLISECONDS: the list stays so for that long, and no box shows.
keeps_list() {
  local until
  until=$((${EPOCHREALTIME//[.,]/} + $3 * 1000))
  while ((${EPOCHREALTIME//[.,]/} < until)); do
    [[ $(list_now) == "$2" ]] || fail "$1: the list became '$(list_now)'"
    no_named Brevant || fail "$1: a box is shown"
  done
  log "ok: $1: the list stays '$2', no box"
}

A=https://a.test/ B=https://b.test/ X=https://x.test/ Y=https://y.test/ Z=https://z.test/

# following_cases: run with a Brevant started on the store of rows A B.
following_cases() {
  expect_list "at start" "$A $B" 10

  replace_store "$(store_text "$A" "$B" "$X")"
  expect_list "replaced by write, delete and rename" "$A $B $X"

  rm -f "$(STORE_FILE)"
  keeps_list "the store missing" "$A $B $X" 500
  replace_store "$(store_text "$A" "$B" "$X" "$Y")"
  expect_list "the store back after 0.5 s" "$A $B $X $Y"

  printf '[Settings]\n0=%s\n1=%s\n2=htt' "$A" "$B" >"$(STORE_FILE)"
  keeps_list "the store half-written" "$A $B $X $Y" 1500
  printf 'ps://z.test/\n' >>"$(STORE_FILE)"
  expect_list "the store written to its end" "$A $B $Z"

  printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR garbage' >"$(STORE_FILE)"
  keeps_list "the store garbage" "$A $B $Z" 1500
  replace_store "$(store_text "$A" "$X")"
  expect_list "a whole store after garbage" "$A $X"

  local i
  for ((i = 1; i <= 50; i++)); do
    replace_store "$(store_text "$A" "https://burst$i.test/")"
  done
  expect_list "after a burst of 50 replacements" "$A https://burst50.test/"
  no_named Brevant || fail "a box is shown"
}
