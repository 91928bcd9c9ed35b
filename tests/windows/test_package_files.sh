#!/usr/bin/env bash
# What ships for Windows, read from the files themselves: brevant.exe carries
# the bolt in seven sizes and its version; the zip unpacks into one folder,
# Brevant-VERSION, with exactly its five files (the file "portable" among
# them), the texts with CR LF line ends; the help file is a compiled HTML
# help file.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
ok() { echo "ok: $*" >&2; }

for var in BREVANT_EXE BREVANT_VERSION BREVANT_ICO BREVANT_CHM BREVANT_ZIP; do
  [[ -n ${!var:-} ]] || fail "$var is empty: the Windows build made no icon, help file or zip (chmcmd, makensis, LICENSE?)"
done
for tool in wrestool icotool unzip; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (icoutils, unzip)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The icon: sixteen to 256 pixels, 32 bits a pixel.
icotool -l "$BREVANT_ICO" >"$work/sizes"
for size in 16 24 32 48 64 128 256; do
  grep -q -- "--width=$size --height=$size --bit-depth=32" "$work/sizes" ||
    fail "brevant.ico has no ${size} px image of 32 bits: $(cat "$work/sizes")"
done
ok "brevant.ico holds 16 to 256 px"

# The same icon group inside the executable, as its first icon.
wrestool -l "$BREVANT_EXE" >"$work/resources"
grep -q -- '--type=14 --name=1 ' "$work/resources" || fail "brevant.exe has no icon group: $(cat "$work/resources")"
wrestool -x -t 14 -n 1 "$BREVANT_EXE" -o "$work/exe.ico"
cmp -s <(icotool -l "$work/exe.ico") "$work/sizes" || fail "brevant.exe's icon is not brevant.ico"
ok "brevant.exe carries the icon"

# Its version information and the manifest's assembly version: the project's.
four=$BREVANT_VERSION.0
wrestool -x --raw -t 16 "$BREVANT_EXE" | strings -el >"$work/version"
for key in FileVersion ProductVersion; do
  grep -A1 -x "$key" "$work/version" | tail -n 1 | grep -qx "$four" ||
    fail "$key is not $four: $(tr '\n' ' ' <"$work/version")"
done
for pair in "CompanyName:The Brevant developers" "ProductName:Brevant" "OriginalFilename:brevant.exe"; do
  grep -A1 -x "${pair%%:*}" "$work/version" | tail -n 1 | grep -qx "${pair#*:}" ||
    fail "${pair%%:*} is not '${pair#*:}'"
done
grep -qx "LegalCopyright" "$work/version" || fail "no LegalCopyright"
grep -qx "FileDescription" "$work/version" || fail "no FileDescription"
# The fixed part holds the numbers: 1.0.23.0 as two words of major.minor, patch.build.
IFS=. read -r major minor patch <<<"$BREVANT_VERSION"
fixed=$(printf '%04x%04x%04x%04x' "$minor" "$major" 0 "$patch")
wrestool -x --raw -t 16 "$BREVANT_EXE" | od -An -tx1 -v | tr -d ' \n' >"$work/version.hex"
want=$(sed -E 's/(..)(..)(..)(..)(..)(..)(..)(..)/\2\1\4\3\6\5\8\7/' <<<"$fixed")
grep -q "bd04effe.\{8\}$want$want" "$work/version.hex" ||
  fail "the fixed version is not $four"
wrestool -x --raw -t 24 "$BREVANT_EXE" >"$work/manifest"
grep -q "name=\"Brevant\" version=\"$four\"" "$work/manifest" || fail "the manifest's version is not $four"
ok "version information and manifest say $four"

# The zip: one folder, Brevant-VERSION, with exactly its five files, the texts with CR LF.
top=Brevant-$BREVANT_VERSION
unzip -Z1 "$BREVANT_ZIP" | sed 's|/$||' | sort >"$work/listing"
printf '%s\n' "$top" "$top/BrevantHelp.chm" "$top/LICENSE.txt" "$top/README.txt" \
  "$top/brevant.exe" "$top/portable" | sort >"$work/expected"
diff -u "$work/expected" "$work/listing" >&2 || fail "the zip does not hold exactly its folder and five files"
[[ $(basename "$BREVANT_ZIP") == "brevant-$BREVANT_VERSION-windows.zip" ]] || fail "zip named $(basename "$BREVANT_ZIP")"
unzip -q "$BREVANT_ZIP" -d "$work/zip"
for text in LICENSE.txt README.txt portable; do
  file=$work/zip/$top/$text
  [[ -s $file ]] || fail "$text is empty"
  # Every line ends with CR LF, the last one too.
  if tr -d '\r' <"$file" | cmp -s - "$file"; then fail "$text has no CR LF"; fi
  [[ $(grep -c $'\r$' "$file") -eq $(wc -l <"$file") ]] || fail "$text has a line without CR"
  [[ $(tail -c 2 "$file" | od -An -c | tr -d ' ') == '\r\n' ]] || fail "$text does not end with CR LF"
done
grep -q "Brevant $BREVANT_VERSION for Windows" "$work/zip/$top/README.txt" || fail "README.txt does not name the version"
grep -q 'portable' "$work/zip/$top/README.txt" || fail "README.txt does not tell where the portable copy keeps its list"
cmp -s "$work/zip/$top/brevant.exe" "$BREVANT_EXE" || fail "the zip's brevant.exe is not the one built"
cmp -s "$work/zip/$top/BrevantHelp.chm" "$BREVANT_CHM" || fail "the zip's BrevantHelp.chm is not the one built"
ok "the zip holds $top/ with brevant.exe, BrevantHelp.chm, LICENSE.txt, README.txt and portable"

# The help file beside brevant.exe, where "Help" looks.
[[ $(dirname "$BREVANT_CHM") -ef $(dirname "$BREVANT_EXE") ]] || fail "BrevantHelp.chm is not beside brevant.exe"
head -c 4 "$BREVANT_CHM" | grep -q '^ITSF' || fail "BrevantHelp.chm is not a compiled help file"
# Its pages are inside: each page of the guide is named in the file.
for page in index.html guide.css; do
  grep -aq "/$page" "$BREVANT_CHM" || fail "BrevantHelp.chm holds no $page"
done
ok "BrevantHelp.chm is beside brevant.exe"
