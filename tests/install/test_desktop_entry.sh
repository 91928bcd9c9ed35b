# The installed menu entry: desktop-file-validate accepts it without an error, a
# warning or a hint (such as one about two main categories), it has the keys the
# application menu and autostart rely on, and its Exec (taking links, %U) and Icon
# name what was installed.
set -euo pipefail

entry="$PREFIX/$DATADIR/applications/org.brevant.Brevant.desktop"
fail=0

if ! out=$(desktop-file-validate "$entry" 2>&1); then
  echo "desktop-file-validate rejects the entry:"
  echo "$out"
  fail=1
elif grep -qE ': (error|warning|hint): ' <<<"$out"; then
  echo "desktop-file-validate complains:"
  echo "$out"
  fail=1
fi

# The value of a key in the [Desktop Entry] group.
value() {
  awk -v key="$1" '
    /^\[/ { group = $0; next }
    group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
  ' "$entry"
}

expect() {
  local got
  got=$(value "$1")
  if [ "$got" != "$2" ]; then
    echo "$1 is '$got', expected '$2'"
    fail=1
  fi
}

expect Type Application
expect Name Brevant
expect GenericName "Bookmark Launchbar"
# %U: "Open With" and a file manager hand it links, which it adds to the list.
expect Exec "brevant %U"
expect Icon brevant
expect Terminal false
# One main category, so that menus show it once (under Internet).
expect Categories "Network;"
expect Keywords "bookmarks;links;launcher;"
expect StartupNotify false
[ -n "$(value Comment)" ] || { echo "no Comment"; fail=1; }

# Exec is looked up on PATH, so it must be the name of the installed program.
program=$(value Exec)
program=${program%% *}
[ -x "$PREFIX/$BINDIR/$program" ] || { echo "Exec names '$program', not in $BINDIR"; fail=1; }
icon=$(value Icon)
[ -f "$PREFIX/$DATADIR/icons/hicolor/scalable/apps/$icon.svg" ] ||
  { echo "Icon names '$icon', which is not installed"; fail=1; }

[ "$fail" -eq 0 ] && echo "the menu entry is valid"
exit "$fail"
