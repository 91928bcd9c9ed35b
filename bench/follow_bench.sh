#!/usr/bin/env bash
# Following the store, measured (follow_bench.cpp): an idle launchbar that follows
# its store beside one that cannot, in the same run for the same seconds (CPU time
# and their ratio); the time from a sync tool's rename of the store to the list
# holding the new row (median of ROUNDS), of which the quiet time is the debounce;
# and the three-way merge of three 60-row lists. A private X server; private
# settings folders under the temp folder.
#   bench/follow_bench.sh BUILD_DIR [IDLE_SECONDS] [ROUNDS]
set -euo pipefail
build=${1:?usage: follow_bench.sh BUILD_DIR [IDLE_SECONDS] [ROUNDS]}
seconds=${2:-60}
rounds=${3:-20}
bench=$build/bench/follow_bench
[[ -x $bench ]] || { echo "build follow_bench first (BREVANT_BUILD_BENCH=ON)" >&2; exit 2; }
work=$(mktemp -d)
xvfb=""
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for ((i = 0; i < 100; i++)); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(<"$work/display") QT_QPA_PLATFORM=xcb TMPDIR=$work
mkdir -p "$work/run" && chmod 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run

"$bench" --idle follow "$seconds" >"$work/follow.txt" &
follow=$!
"$bench" --idle still "$seconds" >"$work/still.txt" &
still=$!
wait "$follow" "$still"
f=$(sed -nE 's/.*cpu_ms=([0-9.]+).*/\1/p' "$work/follow.txt")
s=$(sed -nE 's/.*cpu_ms=([0-9.]+).*/\1/p' "$work/still.txt")
cat "$work/follow.txt" "$work/still.txt"
awk -v f="$f" -v s="$s" 'BEGIN {
  r = (f + 1) / (s + 1)
  printf "idle ratio (follow+1ms)/(still+1ms)=%.2f %s\n", r, (f - s <= 10 ? "PASS" : "FALLS SHORT")
}'
"$bench" --latency "$rounds" | awk '{ print } /beyond_quiet_ms/ {
  split($0, a, "beyond_quiet_ms="); split(a[2], b, " ");
  print (b[1] < 100 ? "latency beyond the quiet time < 100 ms: PASS" : "latency: FALLS SHORT") }'
"$bench" --merge 100000 | awk '{ print } /median_us/ {
  split($0, a, "median_us="); split(a[2], b, " ");
  print (b[1] < 1000 ? "merge < 1 ms: PASS" : "merge: FALLS SHORT") }'
