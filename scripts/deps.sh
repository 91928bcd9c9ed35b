# shellcheck shell=bash
# Installs the Debian packages a command needs, when they are missing.
# Usage (sourced): need_packages pkg...; want_packages pkg... for those a test
# can do without (it skips).

need_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >&2 && apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2 || {
      echo "Could not install the packages; try: sudo sh -c '$line'" >&2
      exit 1
    }
  else
    echo "Brevant needs these Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo sh -c '$line'" >&2
    exit 1
  fi
}

# Installs what it can of the packages when they are missing, and goes on
# without the rest: the tests that need them skip, saying so.
want_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing if possible: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >&2 ||
      echo "Could not install ${missing[*]}; the tests that need them skip." >&2
  else
    echo "Not installed: ${missing[*]}; the tests that need them skip." >&2
  fi
  return 0
}

# What building and running the program needs; on Wayland compositors with layer
# surfaces (sway), Qt's private headers and its Wayland platform, and the Wayland
# client library with its protocol scanner and the standard protocols; the JSON and
# SQLite libraries that read the browsers' own bookmark data.
BUILD_PACKAGES=(g++ make cmake pkg-config qt6-base-dev libx11-dev xdg-utils
  qt6-base-private-dev qt6-wayland libwayland-dev wayland-protocols nlohmann-json3-dev
  libsqlite3-dev)
# What the tests need on top: the test framework, a private X server with a
# window manager and a tray host, tools that drive and read the desktop (xrandr
# among them, for the monitors); clang with libFuzzer for the fuzzers, and
# llvm-symbolizer for readable sanitizer reports;
# the browsers that import the bookmark file Brevant writes, and jq to read Chromium's.
# man, groff and col show the manual page as a terminal does.
TEST_PACKAGES=(libgtest-dev xvfb xauth xdotool trayer xclip openbox x11-utils
  x11-xserver-utils desktop-file-utils appstream clang libclang-rt-14-dev llvm-14 firefox-esr
  chromium jq man-db groff-base bsdextrautils)

# The Windows build: brevant.exe cross-built with mingw-w64 (scripts/build-windows).
# g++ builds the tool that draws its icon on this machine.
WINDOWS_BUILD_PACKAGES=(make cmake g++ g++-mingw-w64-x86-64-posix nlohmann-json3-dev)
# What ships beside it (scripts/package-windows): the help file, compiled with
# chmcmd (Free Pascal's utilities), and the installer, made with NSIS.
WINDOWS_PACKAGE_PACKAGES=(fp-utils nsis)
# What the tests read the zip and the executable's resources with.
WINDOWS_PACKAGE_TEST_PACKAGES=(unzip icoutils)
# Its tests run under wine, with GoogleTest built from its sources by the cross
# compiler (googletest), in the same private desktop as the Linux tests.
WINDOWS_TEST_PACKAGES=(googletest wine wine64 fonts-wine xvfb xauth xdotool trayer xclip
  openbox x11-utils x11-xserver-utils)

# Optional: a real Wayland compositor's XWayland for the docked strip's test
# (GNOME's Mutter, headless, in a session bus of its own).
WAYLAND_TEST_PACKAGES=(mutter dbus-daemon xwayland)
# Optional: a wlroots compositor for the layer-surface tests (headless sway, its
# screenshots with grim), and waybar's StatusNotifier tray there.
SWAY_TEST_PACKAGES=(sway grim waybar dbus-daemon)
# Optional: a StatusNotifier tray for the icon's test (xfce4-panel's status
# tray, in a session bus of its own; dbus-bin has dbus-send).
STATUS_TRAY_TEST_PACKAGES=(xfce4-panel dbus-daemon dbus-bin)
# Optional: a real sync tool for the test of one list on two machines (two Syncthing
# instances on loopback, driven through their REST interface with curl; ss checks
# that they talk to 127.0.0.1 alone).
SYNC_TEST_PACKAGES=(syncthing curl iproute2)

# Packaging (scripts/package): the Debian package's flags, libraries and checks.
PACKAGE_PACKAGES=(dpkg-dev fakeroot file gzip lintian appstream desktop-file-utils)
