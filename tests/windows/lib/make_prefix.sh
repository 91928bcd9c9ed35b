#!/usr/bin/env bash
# Makes the wine prefix that the Windows tests of one run copy: a fresh
# 64-bit prefix without the .NET and HTML engines, whose only browser is
# xdg-open (the tests' fake one), with wine's own fonts in
# C:\windows\Fonts (Debian's wine does not find fonts-wine where it installs
# them, and would draw every face with a Linux substitute).
#   make_prefix.sh DIR
set -euo pipefail
prefix=$1
command -v wine >/dev/null || { echo "wine is not installed" >&2; exit 1; }
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
log=$(dirname "$prefix")/wine-prefix.log
# wine's output goes to a file: its background processes would keep a pipe open.
wineboot -i >"$log" 2>&1 </dev/null
# wine's browser bridge (winebrowser, which opens web addresses, mail addresses
# and documents for ShellExecute) tries only xdg-open: in a test that is the
# session's fake opener, first on PATH, never a browser or mail program of this
# machine (its default list goes on to firefox, thunderbird and the like).
for kind in Browsers Mailers; do
  wine reg add 'HKCU\Software\Wine\WineBrowser' /v "$kind" /t REG_SZ /d xdg-open /f \
    >>"$log" 2>&1 </dev/null
done
wineserver -w >>"$log" 2>&1 </dev/null
if [[ -d /usr/share/wine/fonts ]]; then
  cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
fi
[[ -f $prefix/system.reg ]] || { echo "wineboot made no prefix; see $log" >&2; exit 1; }
echo "wine prefix ready: $prefix"
