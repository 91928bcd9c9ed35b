#!/usr/bin/env bash
# brevant.exe's start-up and peak memory under wine, side by side with its
# floors on this platform: bare_win32.exe, a bare Win32 window with one list box
# of 61 rows built in the same tree, and bare_win32_manifest.exe, the same
# window with Brevant's manifest (common controls of version 6, per-monitor dpi
# awareness), which makes the loader map what Brevant's manifest makes it map.
# All run interleaved, in one private X session (Xvfb, openbox and trayer, from
# tests/desktop/lib/session.sh) with one wine prefix and a wine server kept
# running, as on a desktop where wine is in use.
#
#   bench/run_windows.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-bench-windows at the top of the tree, cross-built
# in Release the first time. The figures are also written to
# BUILD_DIR/bench-windows-results.txt (each start in bench-windows-raw.txt). The
# last two lines are the medians of the per-round ratios:
#   start-up vs bare window: A.AAx; vs bare window with the same manifest: B.BBx
#   memory vs bare window: C.CCx; vs bare window with the same manifest: D.DDx
#
# Environment:
#   BENCH_ROUNDS   start-up rounds, each starting every program once (41)
#   BENCH_TRAY=0   run without a tray host (by default trayer runs, as a
#                  notification area does on every desktop, and Brevant's icon docks)
#   BENCH_COMPARE  another brevant.exe (an earlier build, say), started in the same
#                  rounds as brevant-other
#   BENCH_PHASES=1 after the rounds, 15 starts each of brevant.exe and of the bare
#                  window with the manifest, interleaved, with BREVANT_PHASES set: the
#                  median time of each phase of their start, from the process's creation
#   BENCH_STDERR   a file for the programs' standard error (default: in the session)
set -euo pipefail

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$bench_dir")
build=${1:-$root/build-bench-windows}
rounds=${BENCH_ROUNDS:-41}

# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
need_packages "${WINDOWS_BUILD_PACKAGES[@]}" wine wine64 fonts-wine xvfb xauth xdotool openbox trayer \
  x11-utils g++

# --- build ---------------------------------------------------------------

mkdir -p "$build"
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBREVANT_BUILD_TESTS=OFF -DBREVANT_BUILD_BENCH=ON \
    >"$build/bench-configure.log" 2>&1 || { cat "$build/bench-configure.log" >&2; exit 1; }
fi
cmake --build "$build" -j "$(nproc)" --target brevant bare_win32 bare_win32_manifest >"$build/bench-build.log" 2>&1 ||
  { tail -n 40 "$build/bench-build.log" >&2; exit 1; }
# The driver runs on Linux: built here with the host's compiler.
driver=$build/startup_driver
if [[ ! -x $driver || $bench_dir/startup_driver.cpp -nt $driver ]]; then
  g++ -std=c++20 -O2 -o "$driver" "$bench_dir/startup_driver.cpp"
fi

# --- session and prefix --------------------------------------------------

# shellcheck source=tests/desktop/lib/session.sh
source "$root/tests/desktop/lib/session.sh"
tray_host=${BENCH_TRAY:-1}
session_args=(--wm)
[[ $tray_host == 1 ]] && session_args+=(--tray)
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
exe_brevant=$build/brevant.exe
exe_bare_win32=$build/bench/bare_win32.exe
exe_bare_win32_manifest=$build/bench/bare_win32_manifest.exe
for program in brevant bare_win32 bare_win32_manifest; do
  exe=exe_$program
  printf '#!/bin/sh\nexec wine "%s" "$@"\n' "${!exe}" >"$SESSION_DIR/bin/$program"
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
[[ $tray_host == 1 ]] && tray=" + trayer"
say printf 'Brevant on Windows (under wine), %s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')"
say printf 'Machine: %s cores, %s, %s, Xvfb + openbox%s\n' "$(nproc)" "$(uname -sr)" \
  "$(wine --version 2>/dev/null)" "$tray"
say printf 'Executables: brevant.exe %s bytes, bare_win32.exe %s bytes, bare_win32_manifest.exe %s bytes\n' \
  "$(stat -c %s "$exe_brevant")" "$(stat -c %s "$exe_bare_win32")" \
  "$(stat -c %s "$exe_bare_win32_manifest")"
[[ -n ${BENCH_COMPARE:-} ]] &&
  say printf 'brevant-other: %s, %s bytes\n' "$BENCH_COMPARE" "$(stat -c %s "$BENCH_COMPARE")"
say printf 'Load average at start: %s\n\n' "$(cut -d' ' -f1-3 /proc/loadavg)"

# The driver's columns are named for the Linux yardsticks: here its base is the bare
# window with the manifest (bare+manif) and its floor the plain one (bare-win32). Its
# goal lines are for Linux and are left out.
status=0
raw=$build/bench-windows-raw.txt
"$driver" --rounds "$rounds" --warmup 2 --base bare+manif --floor bare-win32 --timeout 20 \
  --raw "$raw" --stderr "${BENCH_STDERR:-$SESSION_DIR/logs/startup-programs.err}" \
  brevant="$SESSION_DIR/bin/brevant" bare-win32="$SESSION_DIR/bin/bare_win32" \
  bare+manif="$SESSION_DIR/bin/bare_win32_manifest" "${other[@]}" \
  >"$SESSION_DIR/driver.out" || status=$?
sed -e 's/ x bare Qt/x manifest/g' -e 's/    x Xlib/x bare W32/' "$SESSION_DIR/driver.out" |
  grep -v '^goal:' | tee -a "$results"
[[ $(cksum <"$store") == "$store_sum" ]] ||
  say printf 'note: Brevant changed its store while starting up\n'

if [[ ${BENCH_PHASES:-0} == 1 ]]; then
  # Where the start goes: each phase's time from the process's creation (what wine does
  # before that is not in it). Brevant also reports the work that waits for the first
  # frame; the bare window reaches its main window at "backend".
  for program in brevant bare_win32_manifest; do : >"$SESSION_DIR/phases-$program.txt"; done
  for _ in $(seq 15); do
    for program in brevant bare_win32_manifest; do
      exe=exe_$program
      BREVANT_PHASES=1 wine "${!exe}" 2>>"$SESSION_DIR/phases-$program.txt" >/dev/null </dev/null ||
        true
    done
  done
  median_of() {
    awk -v p="$1" '$1 == "phase" && $2 == p {print $3}' "$2" | sort -n |
      awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'
  }
  say printf '\nPhases (median ms since the process was created, 15 starts each):\n'
  say printf '  %-18s %10s %14s\n' phase brevant bare+manif
  for phase in started claimed backend windows-made first-frame after-first-frame; do
    say printf '  %-18s %10s %14s\n' "$phase" \
      "$(median_of "$phase" "$SESSION_DIR/phases-brevant.txt")" \
      "$(median_of "$phase" "$SESSION_DIR/phases-bare_win32_manifest.txt")"
  done
  cp "$SESSION_DIR/phases-brevant.txt" "$build/bench-windows-phases-brevant.txt"
  cp "$SESSION_DIR/phases-bare_win32_manifest.txt" "$build/bench-windows-phases-bare.txt"
fi

# The summary: medians of the ratios within each round where both programs started.
ratio_of() {
  awk -v col="$1" -v floor="$2" '
    $6 == 1 && $1 >= 0 { v[$1 "," $2] = $col; rounds[$1] = 1 }
    END {
      for (r in rounds) {
        b = v[r ",brevant"]; f = v[r "," floor]
        if (b != "" && f != "" && f > 0) print b / f
      }
    }' "$raw" | sort -g |
    awk '{v[NR] = $1} END {
      if (!NR) { print "-"; exit }
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%.2f", m
    }'
}
say printf '\nLoad average at end: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
say printf 'start-up vs bare window: %sx; vs bare window with the same manifest: %sx\n' \
  "$(ratio_of 3 bare-win32)" "$(ratio_of 3 bare+manif)"
say printf 'memory vs bare window: %sx; vs bare window with the same manifest: %sx\n' \
  "$(ratio_of 4 bare-win32)" "$(ratio_of 4 bare+manif)"
exit "$status"
