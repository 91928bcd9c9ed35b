# shellcheck shell=bash
# needs_browser NAME: what a test of a real browser needs before it starts anything:
# skips (77) where the browser or its tools are missing; NAME is firefox or chromium.
needs_browser() {
  local why=""
  case ${1:-} in
  firefox) command -v firefox-esr >/dev/null || why="firefox-esr is not installed" ;;
  chromium)
    if ! command -v chromium >/dev/null; then
      why="chromium is not installed"
    elif ! command -v jq >/dev/null; then
      why="jq is not installed (it reads Chromium's Bookmarks)"
    elif [[ $(id -u) -ne 0 ]]; then
      why="Chromium's first-run import is set machine-wide in /etc/chromium: run as root"
    fi
    ;;
  *)
    echo "usage: $0 firefox|chromium" >&2
    exit 2
    ;;
  esac
  [[ -z $why ]] && return 0
  echo "SKIPPED: $why"
  exit 77
}
