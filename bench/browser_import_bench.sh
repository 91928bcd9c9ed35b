#!/usr/bin/env bash
# brevant --import of a browser's own data end to end, beside the same links in an HTML
# export: 10,000 links in 100 folders written by browser_files as Chromium's Bookmarks
# (JSON), as a places.sqlite (with no write-ahead log: opened as immutable) and as the
# HTML file Chromium's export writes. Each round runs the three imports one after the
# other into the same running Brevant and times each from exec to exit (the running
# Brevant's answer printed); the medians and their ratios to the HTML file's are of the
# same run. A private X server, list and runtime folder.
#   bench/browser_import_bench.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=${1:?usage: browser_import_bench.sh BUILD_DIR [ROUNDS]}
rounds=${2:-11}
brevant=$build/brevant
maker=$build/bench/browser_files
[[ -x $brevant && -x $maker ]] || { echo "build brevant and browser_files first" >&2; exit 2; }
work=$(mktemp -d)
holder="" xvfb=""
trap 'kill "$holder" "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

"$maker" "$work"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for ((i = 0; i < 100; i++)); do [[ -s $work/display ]] && break; sleep 0.1; done
DISPLAY=:$(<"$work/display")
export DISPLAY XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$brevant" >/dev/null 2>&1 &
holder=$!
for ((i = 0; i < 100; i++)); do "$brevant" --export - >/dev/null 2>&1 && break; sleep 0.1; done

declare -A times=()
kinds=(html json sqlite)
declare -A files=([html]=$work/bookmarks.html [json]=$work/Bookmarks [sqlite]=$work/places.sqlite)
for ((i = 0; i < rounds; i++)); do
  for kind in "${kinds[@]}"; do
    start=$(date +%s%N)
    "$brevant" --import "${files[$kind]}" >"$work/$kind.out" 2>&1 || true
    times[$kind]+="$((($(date +%s%N) - start) / 1000)) "
  done
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
ms() { awk -v u="$1" 'BEGIN { printf "%.1f", u / 1000 }'; }
size() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.2f MB", b / 1048576 }'; }
echo "10,000 links in 100 folders; $rounds rounds; load: $(cut -d' ' -f1-3 /proc/loadavg)"
# shellcheck disable=SC2086 # the times are words
html=$(median ${times[html]})
for kind in "${kinds[@]}"; do
  # shellcheck disable=SC2086 # the times are words
  m=$(median ${times[$kind]})
  # shellcheck disable=SC2086
  slowest=$(printf '%s\n' ${times[$kind]} | sort -n | tail -1)
  printf '%-7s %-10s median %7s ms, slowest %7s ms, %s x the HTML file; says: %s\n' "$kind" \
    "($(size "${files[$kind]}"))" "$(ms "$m")" \
    "$(ms "$slowest")" \
    "$(awk -v a="$m" -v b="$html" 'BEGIN { printf "%.2f", a / b }')" "$(tail -n 1 "$work/$kind.out")"
done
