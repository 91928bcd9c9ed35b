#!/usr/bin/env bash
# Runs a cross-built console test program under wine, in a copy of the run's
# wine prefix, and passes on its output and exit status. With --display it
# gets a private X server, for tests that make windows.
#   run_console.sh [--display] PROGRAM.exe [ARG...]
set -euo pipefail
[[ -d ${WINE_PREFIX_TEMPLATE:-} ]] || { echo "no wine prefix at '${WINE_PREFIX_TEMPLATE:-}'" >&2; exit 1; }
unset DISPLAY WAYLAND_DISPLAY
if [[ ${1:-} == --display ]]; then
  shift
  # shellcheck source=tests/desktop/lib/session.sh
  source "$(dirname "${BASH_SOURCE[0]}")/../../desktop/lib/session.sh"
  session_start
  session_on_exit cleanup
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/brevant-wine.XXXXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DBUS_SESSION_BUS_ADDRESS
cleanup() {
  wineserver -k >/dev/null 2>&1 </dev/null || true
  rm -rf "$work"
}
[[ -n ${SESSION_DIR:-} ]] || trap cleanup EXIT
cp -a "$WINE_PREFIX_TEMPLATE" "$WINEPREFIX"
# Nothing a test program asks the desktop to open reaches a real browser: the
# prefix's only browser, xdg-open, is one that opens nothing.
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 3\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH
# To files, not a pipe: wine's background processes would keep a pipe open.
set +e
wine "$@" >"$work/out" 2>"$work/err" </dev/null
status=$?
set -e
cat "$work/out"
cat "$work/err" >&2
exit "$status"
