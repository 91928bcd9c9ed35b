#!/usr/bin/env bash
# The Debian package named by BREVANT_DEB: SHA256SUMS beside it vouches for it;
# lintian finds no error or warning;
# its desktop entry and AppStream metadata validate; every file is root's, with
# the usual modes; then it is installed with apt-get, the installed program
# answers --version, starts on a private desktop, and its "Help" hands the
# installed guide to the opener; then it is purged, leaving the user's list
# byte for byte. Installing needs root (as in CI); otherwise the test is skipped.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
skip() { echo "SKIPPED: $*"; exit 77; }

[[ -n ${BREVANT_DEB:-} ]] || skip "BREVANT_DEB names no package (scripts/test builds one)"
[[ -f $BREVANT_DEB ]] || { echo "no package at $BREVANT_DEB"; exit 1; }

# Its checksum beside it, as a user checks a download: sha256sum -c SHA256SUMS in
# its folder, which names the package by its file name.
sums=$(dirname "$BREVANT_DEB")/SHA256SUMS
[[ -f $sums ]] || { echo "no SHA256SUMS beside $BREVANT_DEB"; exit 1; }
grep -qE "^[0-9a-f]{64} [ *]$(basename "$BREVANT_DEB")\$" "$sums" ||
  { echo "SHA256SUMS has no line for $(basename "$BREVANT_DEB"):"; cat "$sums"; exit 1; }
(cd "$(dirname "$BREVANT_DEB")" && sha256sum -c --strict SHA256SUMS) ||
  { echo "sha256sum -c SHA256SUMS fails"; exit 1; }
[[ $(id -u) -eq 0 ]] || skip "installing a package needs root"
if dpkg-query -W -f='${Status}' brevant 2>/dev/null | grep -q 'install ok installed'; then
  skip "a brevant package is installed already; this test would replace and remove it"
fi
deb=$(realpath "$BREVANT_DEB")
id=org.brevant.Brevant
guide=/usr/share/doc/brevant/guide/index.html

source "$here/../desktop/lib/session.sh"
source "$here/../desktop/lib/brevant.sh"
session_start --wm --tray

# --- the package file ---------------------------------------------------

# lintian: no error and no warning; the informational tags are shown.
lintian_out=$(lintian --info --display-info --fail-on error,warning "$deb" 2>&1) ||
  fail "lintian finds errors or warnings:"$'\n'"$lintian_out"
log "lintian:"$'\n'"${lintian_out:-(nothing to say)}"

unpacked="$SESSION_DIR/unpacked"
dpkg-deb -x "$deb" "$unpacked"
dfv_out=$(desktop-file-validate "$unpacked/usr/share/applications/$id.desktop" 2>&1) ||
  fail "desktop-file-validate rejects the entry:"$'\n'"$dfv_out"
! grep -qE ': (error|warning|hint): ' <<<"$dfv_out" || fail "desktop-file-validate: $dfv_out"
# Offline and online alike: it names no address that nothing serves.
for net in --no-net ""; do
  appstreamcli validate $net "$unpacked/usr/share/metainfo/$id.metainfo.xml" >&2 ||
    fail "appstreamcli validate ${net:-(with the network)} rejects the metadata"
done

# It names only addresses that exist: no Homepage (Brevant has no pages of its own
# yet), and in its fields, copyright file and metadata no web address but the one
# of the copyright format.
[[ -z $(dpkg-deb -f "$deb" Homepage) ]] || fail "the package names a Homepage: $(dpkg-deb -f "$deb" Homepage)"
addresses=$( (dpkg-deb -f "$deb"; cat "$unpacked/usr/share/doc/brevant/copyright" \
  "$unpacked/usr/share/metainfo/$id.metainfo.xml") | grep -oE 'https?://[^ <>"]+' |
  grep -vx 'https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' || true)
[[ -z $addresses ]] || fail "the package names addresses that nothing here vouches for: $addresses"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
log "Maintainer: $maintainer"

# What it holds: every file and folder root's; the program stripped, runnable by all.
others=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
[[ -z $others ]] || fail "entries not owned by root:"$'\n'"$others"
for path in usr/bin/brevant "usr/share/applications/$id.desktop" \
  "usr/share/metainfo/$id.metainfo.xml" usr/share/man/man1/brevant.1.gz \
  usr/share/icons/hicolor/scalable/apps/brevant.svg usr/share/icons/hicolor/48x48/apps/brevant.png \
  usr/share/doc/brevant/copyright usr/share/doc/brevant/changelog.gz "${guide#/}"; do
  [[ -f $unpacked/$path ]] || fail "the package lacks /$path"
done
[[ $(stat -c %a "$unpacked/usr/bin/brevant") == 755 ]] || fail "/usr/bin/brevant is not 0755"
file "$unpacked/usr/bin/brevant" | grep -q ', stripped' || fail "/usr/bin/brevant is not stripped"
depends=$(dpkg-deb -f "$deb" Depends)
grep -qw xdg-utils <<<"$depends" || fail "Depends lacks xdg-utils: $depends"
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks the Qt libraries: $depends"
grep -q 'libwayland-client0' <<<"$depends" || fail "Depends lacks the Wayland client library: $depends"
# Qt's Wayland platform, for layer surfaces on sway; without it, XWayland.
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -qw qt6-wayland <<<"$recommends" || fail "Recommends lacks qt6-wayland: $recommends"
grep -qw 'libsqlite3-0' <<<"$depends" || fail "Depends lacks SQLite (places.sqlite): $depends"

# --- installed ------------------------------------------------------------

# The user's list, with a line Brevant does not own: nothing of the package touches it.
write_store $'; my links\n[Settings]\n0=|one.example\n1=/two.example\nFont=10\n'
store_before="$SESSION_DIR/store-before"
cp "$(STORE_FILE)" "$store_before"

# Removed again however the test ends.
purge() {
  if dpkg-query -W -f='${Status}' brevant 2>/dev/null | grep -q 'install ok installed'; then
    apt-get purge -y brevant >&2 || true
  fi
}
session_on_exit purge
DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >&2 || fail "apt-get cannot install $deb"
[[ -x /usr/bin/brevant ]] || fail "no /usr/bin/brevant after installing"

# --version answers without a desktop (DISPLAY unset: the option is read before any
# window exists).
version=$(env -u DISPLAY timeout 10 /usr/bin/brevant --version 2>/dev/null) || true
[[ $version == "Brevant $VERSION" ]] || fail "/usr/bin/brevant --version said '$version'"
log "ok: /usr/bin/brevant --version = '$version'"

# The installed program on a private desktop; its "Help" through the real menu.
fake_opener_install
BREVANT_BIN=/usr/bin/brevant
start_bar
LIST_X=60 LIST_Y=400
take_screenshot 01_installed
menu_pick "$MENU_HELP"
wait_until 5 bash -c "[[ -s $FAKE_OPENER_LOG ]]" || fail "Help opened nothing"
expect_eq "Help's guide" "$guide" "$(fake_opener_arg 1)"
[[ -f $guide ]] || fail "the guide Help opens is not installed"
menu_pick "$MENU_EXIT"
wait_until 10 bash -c "! kill -0 $BREVANT_PID 2>/dev/null" || fail "Exit did not end Brevant"

# --- removed --------------------------------------------------------------

DEBIAN_FRONTEND=noninteractive apt-get purge -y brevant >&2 || fail "apt-get cannot remove brevant"
[[ ! -e /usr/bin/brevant ]] || fail "/usr/bin/brevant is still there after purging"
[[ ! -e /usr/share/doc/brevant ]] || fail "/usr/share/doc/brevant is still there after purging"
cmp "$store_before" "$(STORE_FILE)" || fail "the user's list changed"
log "ok: installed, used, purged; the user's list is byte for byte as it was"
