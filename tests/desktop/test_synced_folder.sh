#!/usr/bin/env bash
# One list on two machines through a real sync tool: two Syncthing instances on
# 127.0.0.1 share the Brevant folder of two Brevants, each in a display and a
# config folder of its own. A row added and saved on one side shows in the other's
# running list; rows added on both sides while the link is paused are all on both
# after it resumes and each side saves; a row removed on one side goes on the other;
# a conflict copy Syncthing makes is folded in and removed once a Save wrote its
# rows; twenty rounds of adds and Saves on alternate sides lose no row. Nothing but
# 127.0.0.1 is contacted. Skips where syncthing (or curl, or ss) is not installed.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
for need in syncthing curl ss; do
  if ! command -v "$need" >/dev/null; then
    echo "$need is not installed: skipped" >&2
    exit 77
  fi
done
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"
source "$here/lib/syncthing.sh"

session_start --wm
sync_pair_start
side_start A
side_start B

# Added and saved on A: in B's running list, without a restart.
side_add A https://a1.test/
side_command A "Save List"
store_gets B https://a1.test/ 20
side_shows B https://a1.test/ 3
# B's own row then saved on B: A's row stays in the store and comes back to A.
side_add B https://b1.test/
side_command B "Save List"
store_gets A https://b1.test/ 20
_file_has "$(side_store B)" https://a1.test/ || fail "B's Save erased A's row"
side_shows A https://b1.test/ 3
only_loopback

# Both sides add while the link is paused and save: after it resumes, Syncthing keeps
# one version and the other as a conflict copy, which each side folds in and tells of
# once. A Save on A, then (once A's file is there) on B: every row on both sides, the
# copies gone.
st_pause A B
st_pause B A
side_add A https://a2.test/
side_add B https://b2.test/
side_command A "Save List"
side_command B "Save List"
st_resume A B
st_resume B A
wait_until 30 _sync_connected A B || fail "the link did not come back within 30s"
for side in A B; do
  side_told_of_copy "$side" 30
done
all4=(https://a1.test/ https://b1.test/ https://a2.test/ https://b2.test/)
for side in A B; do
  for row in "${all4[@]}"; do side_shows "$side" "$row" 5; done
done
side_command A "Save List"
wait_until 20 _stores_agree || fail "A's Save did not reach B within 20s"
side_command B "Save List"
wait_until 20 _stores_agree || fail "B's Save did not reach A within 20s"
for side in A B; do
  for row in "${all4[@]}"; do
    _file_has "$(side_store "$side")" "$row" || fail "the store of $side lacks $row"
  done
done
_no_conflict_copy() { ! compgen -G "${SIDE_CONFIG[$1]}/Brevant/Brevant.sync-conflict-*" >/dev/null; }
wait_until 20 _no_conflict_copy A || fail "a conflict copy stays on A after its rows were saved"
wait_until 20 _no_conflict_copy B || fail "a conflict copy stays on B after its rows were saved"
for side in A B; do
  [[ $(on_side "$side" xdotool search --onlyvisible --name '^Brevant$' 2>/dev/null | wc -l) == 0 ]] ||
    fail "side $side shows a box"
done
only_loopback

# Removed on A: gone from B's running list.
wait_until 10 _side_has A https://a2.test/ || fail "A lost a2"
side_select A https://a2.test/
side_command A "Remove Selected"
side_command A "Save List"
side_drops B https://a2.test/ 20
wait_until 20 _stores_agree || fail "the removal did not reach B's store within 20s"
only_loopback

# Twenty rounds, alternate sides: add, save, wait for the other side to show it.
expected=(https://a1.test/ https://b1.test/ https://b2.test/)
for ((round = 1; round <= 20; round++)); do
  side=A other=B
  ((round % 2)) || { side=B other=A; }
  row=https://r$round.test/
  side_add "$side" "$row"
  side_command "$side" "Save List"
  side_shows "$other" "$row" 20
  expected+=("$row")
done
for side in A B; do
  store_gets "$side" https://r20.test/ 20
  for row in "${expected[@]}"; do
    _file_has "$(side_store "$side")" "$row" || fail "the store of $side lost $row"
  done
  pids=$(on_side "$side" bash -c 'source "$1"; CASES_SYSTEM=linux brevant_pids' _ "$here/../scenarios/steps.sh")
  expect_eq "Brevants on side $side" "${SIDE_PID[$side]}" "$pids"
done
only_loopback
log "PASS"
