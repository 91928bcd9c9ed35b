#!/usr/bin/env bash
# brevant.exe's start-up and peak memory under wine, side by side with its
# floor on this platform: bare_win32.exe, a bare Win32 window with one list box
# of 61 rows built in the same tree. Both run interleaved, in one private X
# session (Xvfb and openbox, from tests/desktop/lib/session.sh) with one wine
# prefix and a wine server kept running, as on a desktop where wine is in use.
#
#   bench/run_windows.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-bench-windows at the top of the tree, cross-built
# in Release the first time. The figures are also written to
# BUILD_DIR/bench-windows-results.txt (each start in bench-windows-raw.txt).
#
# Environment:
#   BENCH_ROUNDS   start-up rounds, each starting both programs once (41)
#   BENCH_TRAY=1   also run a tray host (trayer), so that Brevant's icon docks
#   BENCH_COMPARE  another brevant.exe (an earlier build, say), started in the same
#                  rounds as brevant-other
#   BENCH_PHASES=1 after the rounds, 15 starts of brevant.exe with BREVANT_PHASES set:
#                  the median time of each phase of its start, from the process's creation
#   BENCH_STDERR   a file for the programs' standard error (default: in the session)
set -euo pipefail

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$bench_dir")
build=${1:-$root/build-bench-windows}
rounds=${BENCH_ROUNDS:-41}

# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
need_packages "${WINDOWS_BUILD_PACKAGES[@]}" wine wine64 fonts-wine xvfb xauth xdotool openbox \
  x11-utils g++

# --- build ---------------------------------------------------------------

mkdir -p "$build"
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBREVANT_BUILD_TESTS=OFF -DBREVANT_BUILD_BENCH=ON \
    >"$build/bench-configure.log" 2>&1 || { cat "$build/bench-configure.log" >&2; exit 1; }
fi
cmake --build "$build" -j "$(nproc)" --target brevant bare_win32 >"$build/bench-build.log" 2>&1 ||
  { tail -n 40 "$build/bench-build.log" >&2; exit 1; }
# The driver runs on Linux: built here with the host's compiler.
driver=$build/startup_driver
if [[ ! -x $driver || $bench_dir/startup_driver.cpp -nt $driver ]]; then
  g++ -std=c++20 -O2 -o "$driver" "$bench_dir/startup_driver.cpp"
fi

# --- session and prefix --------------------------------------------------

# shellcheck source=tests/desktop/lib/session.sh
source "$root/tests/desktop/lib/session.sh"
session_args=(--wm)
[[ ${BENCH_TRAY:-0} == 1 ]] && session_args+=(--tray)
session_start "${session_args[@]}"
bash "$root/tests/windows/lib/make_prefix.sh" "$SESSION_DIR/prefix" >/dev/null
export WINEPREFIX=$SESSION_DIR/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
session_on_exit wineserver -k
wineserver -p >"$SESSION_DIR/logs/wineserver.log" 2>&1 </dev/null

# Brevant's store: 61 entries, a background colour and a font size.
store=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Brevant/Brevant.conf
mkdir -p "${store%/*}"
{
  printf '[Settings]\r\n'
  for i in $(seq 0 60); do printf '%d=|example%d.com/path\r\n' "$i" "$i"; done
  printf 'BgCol=15400959\r\nFont=10\r\n'
} >"$store"
store_sum=$(cksum <"$store")

# Each program through wine, exec'd so that the driver waits on the program itself.
for program in brevant bare_win32; do
  printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$build/$program.exe" >"$SESSION_DIR/bin/$program"
  chmod +x "$SESSION_DIR/bin/$program"
done
other=()
if [[ -n ${BENCH_COMPARE:-} ]]; then
  # Its own copy, so that wine shows both programs under names of their own.
  cp "$BENCH_COMPARE" "$SESSION_DIR/brevant-other.exe"
  printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$SESSION_DIR/brevant-other.exe" \
    >"$SESSION_DIR/bin/brevant-other"
  chmod +x "$SESSION_DIR/bin/brevant-other"
  other=(brevant-other="$SESSION_DIR/bin/brevant-other")
fi
export BREVANT_EXIT_ON_FIRST_PAINT=1
# The first program in a prefix starts wine's own background processes, which
# keep the output they were given: once here, to a file, not to the driver's pipe.
"$SESSION_DIR/bin/bare_win32" >"$SESSION_DIR/logs/first-start.log" 2>&1 </dev/null

results=$build/bench-windows-results.txt
: >"$results"
say() {
  "$@" | tee -a "$results"
  return "${PIPESTATUS[0]}"
}
tray=""
[[ ${BENCH_TRAY:-0} == 1 ]] && tray=" + trayer"
say printf 'Brevant on Windows (under wine), %s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')"
say printf 'Machine: %s cores, %s, %s, Xvfb + openbox%s\n' "$(nproc)" "$(uname -sr)" \
  "$(wine --version 2>/dev/null)" "$tray"
say printf 'Executables: brevant.exe %s bytes, bare_win32.exe %s bytes\n' \
  "$(stat -c %s "$build/brevant.exe")" "$(stat -c %s "$build/bare_win32.exe")"
[[ -n ${BENCH_COMPARE:-} ]] &&
  say printf 'brevant-other: %s, %s bytes\n' "$BENCH_COMPARE" "$(stat -c %s "$BENCH_COMPARE")"
say printf 'Load average at start: %s\n\n' "$(cut -d' ' -f1-3 /proc/loadavg)"

# The driver's columns are named for the Linux yardsticks; here both ratios are
# against the bare Win32 window. Its goal lines are for Linux and are left out.
status=0
"$driver" --rounds "$rounds" --warmup 2 --base bare-win32 --floor bare-win32 --timeout 20 \
  --raw "$build/bench-windows-raw.txt" --stderr "${BENCH_STDERR:-$SESSION_DIR/logs/startup-programs.err}" \
  brevant="$SESSION_DIR/bin/brevant" bare-win32="$SESSION_DIR/bin/bare_win32" "${other[@]}" \
  >"$SESSION_DIR/driver.out" || status=$?
sed -e 's/x bare Qt/x bare W32/g' -e 's/   x Xlib/x bare W32/' "$SESSION_DIR/driver.out" |
  grep -v '^goal:' | tee -a "$results"
[[ $(cksum <"$store") == "$store_sum" ]] ||
  say printf 'note: Brevant changed its store while starting up\n'
say printf 'Load average at end: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"

if [[ ${BENCH_PHASES:-0} == 1 ]]; then
  # Where Brevant's start goes: each phase's time from the process's creation (what
  # wine does before that is not in it), and the work that waits for the first frame.
  phases=$SESSION_DIR/phases.txt
  : >"$phases"
  for _ in $(seq 15); do
    BREVANT_PHASES=1 wine "$build/brevant.exe" 2>>"$phases" >/dev/null </dev/null || true
  done
  say printf '\nPhases of brevant.exe (median ms since the process was created, 15 starts):\n'
  for phase in claimed backend windows-made first-frame after-first-frame; do
    say printf '  %-18s %s\n' "$phase" "$(awk -v p="$phase" '$1 == "phase" && $2 == p {print $3}' \
      "$phases" | sort -n | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}')"
  done
fi
exit "$status"
