# The installed icons: each PNG says in its header that it is N by N with an
# alpha channel, and check_icons compares every pixel of every size, and the
# SVG's rectangles, with the bolt's XPM.
set -euo pipefail

hicolor="$PREFIX/$DATADIR/icons/hicolor"
fail=0
read -ra sizes <<<"$ICON_SIZES"

# Big-endian 32-bit number at a byte offset.
u32() { od -An -tu1 -j "$2" -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }
byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

for size in "${sizes[@]}"; do
  png="$hicolor/${size}x${size}/apps/brevant.png"
  signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
  chunk=$(od -An -c -j12 -N4 "$png" | tr -d ' \n')
  if [ "$signature" != 89504e470d0a1a0a ] || [ "$chunk" != IHDR ]; then
    echo "${size}x${size}: not a PNG"
    fail=1
    continue
  fi
  width=$(u32 "$png" 16)
  height=$(u32 "$png" 20)
  depth=$(byte "$png" 24)
  colour=$(byte "$png" 25)
  if [ "$width" != "$size" ] || [ "$height" != "$size" ]; then
    echo "${size}x${size}: the PNG is ${width}x${height}"
    fail=1
  fi
  # 8 bits per sample, RGBA (colour type 6): the background is see-through.
  if [ "$depth" != 8 ] || [ "$colour" != 6 ]; then
    echo "${size}x${size}: bit depth $depth, colour type $colour, not 8-bit RGBA"
    fail=1
  fi
done

"$CHECK_ICONS" "$hicolor" "${sizes[@]}" || fail=1

[ "$fail" -eq 0 ] && echo "the icons are the bolt at every size"
exit "$fail"
