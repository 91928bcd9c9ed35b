#!/usr/bin/env bash
# Brevant's benchmarks in one run: start-up and peak memory against a bare Qt
# window and a raw Xlib window, side by side in a private X session with
# openbox, then the command handlers on the headless and the Qt backends.
# Prints the figures, the ratios and whether each goal is met.
#
#   bench/run.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-bench at the top of the tree, configured for a
# Release build when it does not exist yet; an existing one is used with the
# build type it has (shown in the header). The results are also written to
# BUILD_DIR/bench-results.txt.
#
# Environment:
#   BENCH_ROUNDS          start-up rounds, each starting every program once (41)
#   BENCH_ITERATIONS      handler iterations on the headless backend (200)
#   BENCH_QT_ITERATIONS   handler iterations on the Qt backend (100; 0 skips it)
#   BENCH_TRAY=0          run without a tray host (by default trayer runs, as a
#                         notification area does on every user's desktop)
#   BENCH_COMPARE=PATH    also start another build of brevant (brevant-other),
#                         to compare two versions side by side in one run
#   BENCH_VARIANTS=1      also start Brevant with no store at all (brevant-0), to
#                         tell the cost of the stored list from the program's own
#   BENCH_BOOKMARK_ROUNDS rounds of the bookmark file reader on a 20 MB file (21)
set -euo pipefail

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$bench_dir")
build=${1:-$root/build-bench}
rounds=${BENCH_ROUNDS:-41}
iterations=${BENCH_ITERATIONS:-200}
qt_iterations=${BENCH_QT_ITERATIONS:-100}

# --- build ---------------------------------------------------------------

configure=(cmake -S "$root" -B "$build" -DBREVANT_BUILD_BENCH=ON -DBREVANT_WITH_QT=ON)
if [[ ! -f $build/CMakeCache.txt ]]; then
  configure+=(-DCMAKE_BUILD_TYPE=Release -DBREVANT_BUILD_TESTS=OFF)
  command -v ninja >/dev/null && configure+=(-G Ninja)
fi
mkdir -p "$build"
if ! "${configure[@]}" >"$build/bench-configure.log" 2>&1; then
  cat "$build/bench-configure.log" >&2
  exit 1
fi
if ! cmake --build "$build" -j "$(nproc)" \
  --target brevant bare_qt bare_xlib startup_driver handler_bench bookmark_read_bench \
  >"$build/bench-build.log" 2>&1; then
  tail -n 40 "$build/bench-build.log" >&2
  exit 1
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
brevant=$build/brevant
bin=$build/bench

# --- session -------------------------------------------------------------

# shellcheck source=tests/desktop/lib/session.sh
source "$root/tests/desktop/lib/session.sh"
session_args=(--wm)
[[ ${BENCH_TRAY:-1} == 1 ]] && session_args+=(--tray)
session_start "${session_args[@]}"

results=$build/bench-results.txt
: >"$results"
# say CMD [ARG...]: runs CMD with its output shown and kept in the results.
say() {
  "$@" | tee -a "$results"
  return "${PIPESTATUS[0]}"
}

# Brevant's store: 61 entries, a background colour and a font size.
store=$XDG_CONFIG_HOME/Brevant/Brevant.conf
mkdir -p "${store%/*}"
{
  printf '[Settings]\n'
  for i in $(seq 0 60); do printf '%d=|example%d.com/path\n' "$i" "$i"; done
  printf 'BgCol=15400959\nFont=10\n'
} >"$store"
store_sum=$(cksum <"$store")
export BREVANT_EXIT_ON_FIRST_PAINT=1

qt_version=$(pkg-config --modversion Qt6Widgets 2>/dev/null || echo unknown)
tray=""
[[ ${BENCH_TRAY:-1} == 1 ]] && tray=" + trayer"
say printf 'Brevant benchmarks, %s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')"
say printf 'Machine: %s cores, %s, Qt %s, Xvfb + openbox%s; build %s (%s)\n' \
  "$(nproc)" "$(uname -sr)" "$qt_version" "$tray" "$build" "${build_type:-no build type}"
say printf 'Load average at start: %s\n\n' "$(cut -d' ' -f1-3 /proc/loadavg)"

# --- start-up ------------------------------------------------------------

programs=(brevant="$brevant")
if [[ ${BENCH_VARIANTS:-0} == 1 ]]; then
  mkdir -p "$SESSION_DIR/no-store"
  programs+=(--env brevant-0 "XDG_CONFIG_HOME=$SESSION_DIR/no-store" brevant-0="$brevant")
fi
[[ -n ${BENCH_COMPARE:-} ]] && programs+=(brevant-other="$BENCH_COMPARE")
programs+=(bare-qt="$bin/bare_qt" xlib="$bin/bare_xlib")
status=0
say "$bin/startup_driver" --rounds "$rounds" --warmup 2 --base bare-qt --floor xlib --goal 1.05 \
  --raw "$build/bench-startup-raw.txt" --stderr "$SESSION_DIR/logs/startup-programs.err" \
  "${programs[@]}" || status=1
[[ $(cksum <"$store") == "$store_sum" ]] ||
  say printf 'note: Brevant changed its store while starting up\n'
say printf '\n'

# --- handlers ------------------------------------------------------------

# The settings are written under the build folder: a real disk, as a user's
# home is (a temp folder may be memory, where a flush costs nothing).
say printf 'Settings written to a %s file system.\n\n' "$(df --output=fstype "$build" | tail -n 1)"
say "$bin/handler_bench" --backend headless --iterations "$iterations" --folder "$build" ||
  status=1
say printf '\n'
if ((qt_iterations > 0)); then
  say "$bin/handler_bench" --backend qt --iterations "$qt_iterations" --folder "$build" \
    2>>"$SESSION_DIR/logs/handler-bench-qt.err" || status=1
  say printf '\n'
fi

# --- bookmark file reader ------------------------------------------------

say "$bin/bookmark_read_bench" --rounds "${BENCH_BOOKMARK_ROUNDS:-21}" || status=1
say printf '\n'

# --- summary -------------------------------------------------------------

summary=$(grep -h '^goal:' "$results" | sed 's/^goal: /  /')
say printf 'Summary\n%s\n' "$summary"
say printf 'Load average at end: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
((status == 0)) || printf 'Some measurements failed; see the messages above.\n' >&2
exit "$status"
