# The installed AppStream metadata: appstreamcli accepts it, offline and with the
# addresses it names checked (pedantic notes shown, warnings and errors not allowed), under the same id as
# the menu entry it launches, with this version as its newest release, whose notes
# name the commands it brought; and the manual page and the Debian changelog name
# this version too.
set -euo pipefail

id=org.brevant.Brevant
metainfo="$PREFIX/$DATADIR/metainfo/$id.metainfo.xml"
fail=0

# Both ways: offline, and as a software centre checks it, reaching every address it
# names. Without a network here an address to reach is a warning: the metadata names
# none, as nothing serves Brevant's own pages yet.
for net in --no-net ""; do
  if ! out=$(appstreamcli validate $net --explain "$metainfo" 2>&1); then
    echo "appstreamcli validate ${net:-(with the network)} rejects the metadata:"
    echo "$out"
    fail=1
  else
    echo "$out"
  fi
done

# The value of the first element of that name.
element() { sed -n "s|.*<$1[^>]*>\\(.*\\)</$1>.*|\\1|p" "$metainfo" | head -n 1; }
[ "$(element id)" = "$id" ] || { echo "id is '$(element id)'"; fail=1; }
launchable=$(element launchable)
[ "$launchable" = "$id.desktop" ] || { echo "launchable is '$launchable'"; fail=1; }
[ -f "$PREFIX/$DATADIR/applications/$launchable" ] ||
  { echo "launchable $launchable is not installed"; fail=1; }
[ "$(element binary)" = brevant ] && [ -x "$PREFIX/$BINDIR/brevant" ] ||
  { echo "provides no installed binary brevant"; fail=1; }
newest=$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -n 1)
[ "$newest" = "$VERSION" ] || { echo "newest release is '$newest', not $VERSION"; fail=1; }

# The newest release's notes name the commands it brought.
notes=$(sed -n '/<release /,/<\/release>/p' "$metainfo" | sed '/<\/release>/q')
for option in --import --export --autostart; do
  grep -qF -- "$option" <<<"$notes" || { echo "the release notes do not name $option"; fail=1; }
done

zcat "$PREFIX/$MANDIR/man1/brevant.1.gz" | grep -q "^\\.TH BREVANT 1 .*\"Brevant $VERSION\"" ||
  { echo "the manual page does not name version $VERSION"; fail=1; }
zcat "$PREFIX/$DOCDIR/changelog.gz" | head -n 1 | grep -qx "brevant ($VERSION) unstable; urgency=medium" ||
  { echo "the changelog's first entry is not $VERSION"; fail=1; }

[ "$fail" -eq 0 ] && echo "the metadata is valid"
exit "$fail"
