#!/usr/bin/env bash
# brevant --import end to end: a 20 MB bookmark file of 10,000 links with their
# icons (made by bookmark_read_bench), read by the start, handed to the running
# Brevant in one request, planned and answered; then a file of another shape, 16 MB
# of one link whose address is "&a" again and again (entities without their ';',
# which a reader that looks ahead for the ';' at each '&' reads in quadratic time). Each round times the start from exec
# to its exit (the running Brevant's answer printed) and reads its peak memory, beside
# `cat FILE > /dev/null` of the same file; the running Brevant's peak memory is read
# before the first round and after the last. It runs on a private X server with a
# private list, runtime folder and settings.
#   bench/import_bench.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=${1:?usage: import_bench.sh BUILD_DIR [ROUNDS]}
rounds=${2:-11}
brevant=$build/brevant
reader=$build/bench/bookmark_read_bench
[[ -x $brevant && -x $reader ]] || { echo "build brevant and bookmark_read_bench first" >&2; exit 2; }
work=$(mktemp -d)
trap 'kill "$holder" "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
holder="" xvfb=""

"$reader" --rounds 1 >/dev/null  # writes bookmarks-bench.html beside itself
file=$(dirname "$reader")/bookmarks-bench.html
bytes=$(stat -c %s "$file")

Xvfb :97 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=:97 XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$brevant" >/dev/null 2>&1 &
holder=$!
sleep 2
hwm() { sed -nE 's/^VmHWM:\s+([0-9]+) kB/\1/p' "/proc/$holder/status"; }
before=$(hwm)

times=() peaks=() cats=()
for ((i = 0; i < rounds; i++)); do
  start=$(date +%s%N)
  cat "$file" >/dev/null
  cats+=($((($(date +%s%N) - start) / 1000)))
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/rss" "$brevant" --import "$file" >"$work/out" 2>&1 || true
  times+=($((($(date +%s%N) - start) / 1000)))
  ((i > 0)) || cp "$work/out" "$work/first"
  peaks+=("$(tail -n 1 "$work/rss")")
done
# The other shape: its rounds, timed the same way.
ampersands=$work/ampersands.html
{
  printf '<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A HREF="http://a.test/'
  head -c $((8 * 1024 * 1024)) /dev/zero | sed 's/\x0/\&a/g'
  printf '">A</A>\n</DL><p>\n'
} >"$ampersands"
amp_times=()
for ((i = 0; i < rounds; i++)); do
  start=$(date +%s%N)
  "$brevant" --import "$ampersands" >"$work/amp_out" 2>&1 || true
  amp_times+=($((($(date +%s%N) - start) / 1000)))
done
after=$(hwm)
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
ms() { awk -v u="$1" 'BEGIN { printf "%.1f", u / 1000 }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
echo "file: $(mb $((bytes / 1024))) MB, 10,000 links with icons; $rounds rounds; load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "first answer: $(tail -n 1 "$work/first")"
echo "later answers: $(tail -n 1 "$work/out")"
echo "brevant --import, exec to exit:  median $(ms "$(median "${times[@]}")") ms, slowest $(ms "$(printf '%s\n' "${times[@]}" | sort -n | tail -1)") ms"
echo "cat FILE > /dev/null:            median $(ms "$(median "${cats[@]}")") ms"
echo "the start's peak memory:         $(mb "$(median "${peaks[@]}")") MB ($(awk -v k="$(median "${peaks[@]}")" -v b="$bytes" 'BEGIN { printf "%.2f", k * 1024 / b }') x the file)"
echo "the running Brevant's peak:      $(mb "$before") MB before, $(mb "$after") MB after (growth $(awk -v a="$after" -v b="$before" -v f="$bytes" 'BEGIN { printf "%.2f", (a - b) * 1024 / f }') x the file)"
echo "16 MB of \"&a\" in one link:       median $(ms "$(median "${amp_times[@]}")") ms ($(stat -c %s "$ampersands") bytes; $(tail -n 1 "$work/amp_out"))"
