# Everything the desktop needs is in place: the program, runnable and with all
# its libraries found, the menu entry and its AppStream metadata, the icon at
# every size, the manual page, and the guide with the licence and changelog.
set -euo pipefail

fail=0
need() {
  if [ ! -f "$PREFIX/$1" ]; then
    echo "missing: $1"
    fail=1
  fi
}

need "$BINDIR/brevant"
need "$DATADIR/applications/org.brevant.Brevant.desktop"
need "$DATADIR/metainfo/org.brevant.Brevant.metainfo.xml"
need "$MANDIR/man1/brevant.1.gz"
for page in index adding bookmarks launching menu windows about-window list-file command-line keyboard \
  messages several-machines; do
  need "$DOCDIR/guide/$page.html"
done
need "$DOCDIR/guide/guide.css"
need "$DOCDIR/guide/launchbar.png"
need "$DOCDIR/copyright"
need "$DOCDIR/changelog.gz"
read -ra sizes <<<"$ICON_SIZES"
for size in "${sizes[@]}"; do
  need "$DATADIR/icons/hicolor/${size}x${size}/apps/brevant.png"
done
need "$DATADIR/icons/hicolor/scalable/apps/brevant.svg"

program="$PREFIX/$BINDIR/brevant"
if [ -f "$program" ]; then
  [ -x "$program" ] || { echo "not executable: $BINDIR/brevant"; fail=1; }
  if ! libs=$(ldd "$program" 2>&1); then
    echo "ldd failed on $BINDIR/brevant:"
    echo "$libs"
    fail=1
  elif grep -q "not found" <<<"$libs"; then
    echo "libraries not found for $BINDIR/brevant:"
    grep "not found" <<<"$libs"
    fail=1
  fi
  # The installed program must not look for anything in the build tree.
  if readelf -d "$program" | grep -E 'R(UN)?PATH' | grep -qF "$BUILD_DIR"; then
    echo "$BINDIR/brevant still has the build tree in its library path:"
    readelf -d "$program" | grep -E 'R(UN)?PATH'
    fail=1
  fi
fi

# The data files are plain files anyone can read.
while IFS= read -r -d '' f; do
  if [ "$(( 0$(stat -c %a "$f") & 044 ))" -ne 36 ]; then
    echo "not readable by everyone: ${f#"$PREFIX"/}"
    fail=1
  fi
done < <(find "$PREFIX/$DATADIR" -type f -print0)

[ "$fail" -eq 0 ] && echo "installed files in place"
exit "$fail"
