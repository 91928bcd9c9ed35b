#!/usr/bin/env bash
# How long a command line that needs no desktop takes: `brevant --version` and
# `brevant --export -` with none running (a saved list of sixty rows), beside `cat`
# of that store, and beside an older build of Brevant when one is given, the ratios
# side by side in one run. No display is used: DISPLAY and WAYLAND_DISPLAY are unset.
#
#   bench/command_line_bench.sh [BUILD_DIR] [OLDER]
#
# BUILD_DIR: where brevant is built (build-bench at the top of the tree by default,
# configured for a Release build when it does not exist yet). OLDER: a commit of this
# repository, built here (from `git archive`) with the same build type into
# BUILD_DIR/bench-older-COMMIT, kept for the next run, or an older
# brevant executable. A call that fails without a display (an older build whose
# commands started the toolkit) is run with one: Xvfb is then started for the
# whole run, so that every call has the same display. BENCH_CLI_ROUNDS rounds (101), each
# running every call once, in an order rotated from round to round; the medians are
# shown. The results are also written to BUILD_DIR/bench-command-line.txt.
set -euo pipefail

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$bench_dir")
build=${1:-$root/build-bench}
older=${2:-}
rounds=${BENCH_CLI_ROUNDS:-101}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# build_brevant SOURCE BUILD [TYPE]: brevant built from SOURCE into BUILD.
build_brevant() {
  local configure=(cmake -S "$1" -B "$2" -DBREVANT_WITH_QT=ON)
  if [[ ! -f $2/CMakeCache.txt ]]; then
    configure+=(-DCMAKE_BUILD_TYPE="${3:-Release}" -DBREVANT_BUILD_TESTS=OFF -DBREVANT_BUILD_BENCH=OFF)
    command -v ninja >/dev/null && configure+=(-G Ninja)
  fi
  mkdir -p "$2"
  if ! { "${configure[@]}" && cmake --build "$2" -j "$(nproc)" --target brevant; } \
    >"$2/bench-build.log" 2>&1; then
    tail -n 40 "$2/bench-build.log" >&2
    exit 1
  fi
}

build_brevant "$root" "$build"
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
programs=(brevant)
declare -A binary=([brevant]="$build/brevant")
if [[ -n $older ]]; then
  if [[ -x $older && -f $older ]]; then
    binary[older]=$older
  else
    commit=$(git -C "$root" rev-parse --verify "$older^{commit}")
    # Its source from `git archive`, built beside this build (kept for the next run).
    older_dir=$build/bench-older-${commit:0:12}
    if [[ ! -x $older_dir/build/brevant ]]; then
      echo "building brevant of ${commit:0:7} ($build_type) into $older_dir..."
      rm -rf "$older_dir"
      mkdir -p "$older_dir/source"
      git -C "$root" archive "$commit" | tar -x -C "$older_dir/source"
      build_brevant "$older_dir/source" "$older_dir/build" "$build_type"
    fi
    binary[older]=$older_dir/build/brevant
  fi
  programs+=(older)
fi

# A private settings folder with a saved list of sixty rows; no Brevant runs on it.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME/Brevant" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
store=$XDG_CONFIG_HOME/Brevant/Brevant.conf
{
  echo "[Settings]"
  for ((i = 0; i < 60; i++)); do echo "$i=|example$i.com/path/$i"; done
} >"$store"
unset DISPLAY WAYLAND_DISPLAY

# The calls: a name, and its command line.
calls=("cat")
declare -A line=([cat]="cat $store")
for p in "${programs[@]}"; do
  calls+=("$p --version" "$p --export -")
  line["$p --version"]="${binary[$p]} --version"
  line["$p --export -"]="${binary[$p]} --export -"
done
display_note="no display"
for c in "${calls[@]}"; do
  # shellcheck disable=SC2086
  if ! ${line[$c]} >/dev/null 2>&1 && [[ -z ${DISPLAY:-} ]]; then
    # shellcheck source=tests/desktop/lib/session.sh
    source "$root/tests/desktop/lib/session.sh"
    session_start
    # The session owns the exit trap, and has settings folders of its own: ours stay.
    session_on_exit rm -rf "$work"
    export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
    display_note="a private X display for every call: '$c' failed without one"
  fi
  # shellcheck disable=SC2086
  ${line[$c]} >/dev/null 2>&1 || { echo "the call '$c' failed" >&2; exit 1; }
done

# One round: every call once, from the round's own first one on; microseconds each.
declare -A times
n=${#calls[@]}
for ((r = 0; r < rounds; r++)); do
  for ((k = 0; k < n; k++)); do
    c=${calls[$(((r + k) % n))]}
    start=$(date +%s%N)
    # shellcheck disable=SC2086
    ${line[$c]} >/dev/null 2>&1
    end=$(date +%s%N)
    times[$c]+="$(((end - start) / 1000)) "
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
declare -A med
for c in "${calls[@]}"; do med[$c]=$(median <<<"${times[$c]}"); done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

{
  echo "Command line without a desktop: $rounds rounds, medians ($build_type build; none running,"
  echo "a saved list of sixty rows; $display_note)"
  echo
  printf '%-22s %10s %10s %10s\n' call "median ms" "x cat" "x older"
  for c in "${calls[@]}"; do
    of_older=""
    if [[ $c == brevant\ * && -n ${med[older ${c#brevant }]:-} ]]; then
      of_older=$(ratio "${med[$c]}" "${med[older ${c#brevant }]}")
    fi
    printf '%-22s %10s %10s %10s\n' "$c" "$(awk -v u="${med[$c]}" 'BEGIN {printf "%.2f", u / 1000}')" \
      "$(ratio "${med[$c]}" "${med[cat]}")" "$of_older"
  done
  if [[ -n $older ]]; then
    echo
    echo "older: $older"
  fi
} | tee "$build/bench-command-line.txt"
