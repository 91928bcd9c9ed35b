#!/usr/bin/env bash
# Every path that README.md and docs/HACKING.md name exists in the tree, so that
# the docs cannot drift from the files they point to.
#
# What counts as a named path:
#   - a `code span` without spaces, colons or backslashes that holds a "/" and
#     begins with a letter, a digit, "." or "_" (src/launchbar/, .ci/run), or
#     that holds no "/" and ends in a source file's extension (.cpp .h .sh
#     .cmake .md .cases) or in ".*" (command_menu.cpp, store_file.*);
#   - the target of a Markdown link or picture that is not a web address;
#   - in a code block (fenced, or indented by four spaces), a word that begins
#     with one of the tree's top-level folders (scripts/run, src/launchbar/).
# How it is looked for:
#   - a span with a "/" is a path from the top of the repository; one ending
#     in "/" is a folder; "*" matches within a name, and the word NAME stands
#     for any name (tests/scenarios/NAME.cases);
#   - a span without a "/" is a file's name, found in any folder.
#   The tree is what git lists (tracked, or new and not ignored) and is there.
# Not looked for (they are not in the source tree):
#   - a path .gitignore ignores: what the builds make (build-tests/, dist/);
#   - a path whose first part is in capitals, a place outside the tree
#     (BUILD/ any build tree, PREFIX/ an install, DIR/), or that begins with
#     "~", "$", "%" or "/" (the user's folders, absolute paths).
# The other way, for the map of the files in docs/HACKING.md: every folder of src/
# that holds a source file is named there (`src/FOLDER/`), so a new folder is not
# left off the map.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
docs=(README.md docs/HACKING.md)

if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "SKIP: not a git checkout; the tree to check against is what git lists"
  exit 77
fi

# The tree: every file git knows and is there, and every folder above one (with "/").
declare -A folders=()
files=()
while IFS= read -r -d '' file; do
  [[ -e $file ]] || continue
  files+=("$file")
  dir=$file
  while [[ $dir == */* ]]; do
    dir=${dir%/*}
    folders["$dir/"]=1
  done
done < <(git ls-files -z --cached --others --exclude-standard)
# The tree's top-level folders: a word in a code block that begins with one is a path.
declare -A tops=()
for dir in "${!folders[@]}"; do
  [[ $dir == */*/ ]] || tops[${dir%/}]=1
done

# named DOC: the paths DOC names, one a line (the rules above).
named() {
  TOPS="${!tops[*]}" perl -e '
    my $text = do { local $/; <> };
    my (@named, @code);
    push @code, $1 while $text =~ /^```[^\n]*\n(.*?)^```/gms;
    $text =~ s/^```[^\n]*\n.*?^```[^\n]*$//gms;
    push @code, grep { /^    / } split /\n/, $text;
    (my $prose = $text) =~ s/\n/ /g;
    while ($prose =~ /`([^`]*)`|\]\(([^)]*)\)/g) {
      my $span = defined $1 ? $1 : $2;
      next if $span =~ /[\s:\\]/ || $span !~ /^[A-Za-z0-9._]/;
      push @named, $span if $span =~ m{/} || $span =~ /\.(cpp|h|sh|cmake|md|cases|\*)$/;
    }
    my $top = join "|", map { quotemeta } split " ", $ENV{TOPS};
    for my $word (map { split } @code) {
      $word =~ s/^[(]+//;
      $word =~ s/[,;:.)]+$//;
      push @named, $word if $word =~ m{^(?:$top)/};
    }
    my %seen;
    print "$_\n" for grep { !$seen{$_}++ } @named;
  ' "$1"
}

# found PATTERN: some file or folder of the tree matches it.
found() {
  local pattern=$1 entry
  if [[ $pattern == */* ]]; then
    if [[ $pattern == */ ]]; then
      for entry in "${!folders[@]}"; do
        # shellcheck disable=SC2053 # the pattern's * matches
        [[ $entry == $pattern ]] && return 0
      done
      return 1
    fi
    for entry in "${files[@]}" "${!folders[@]}"; do
      # shellcheck disable=SC2053
      [[ $entry == $pattern || $entry == "$pattern/" ]] && return 0
    done
  else
    for entry in "${files[@]}"; do
      # shellcheck disable=SC2053
      [[ ${entry##*/} == $pattern ]] && return 0
    done
  fi
  return 1
}

missing=0 checked=0
for doc in "${docs[@]}"; do
  [[ -f $doc ]] || { echo "FAIL: $doc is not there"; missing=$((missing + 1)); continue; }
  while IFS= read -r path; do
    [[ -n $path ]] || continue
    first=${path%%/*}
    [[ $path == */* && $first =~ ^[A-Z][A-Z_]*$ ]] && continue
    git check-ignore -q -- "$path" && continue
    checked=$((checked + 1))
    pattern=${path//NAME/*}
    if ! found "$pattern"; then
      echo "FAIL: $doc names \`$path\`, which is not in the tree"
      missing=$((missing + 1))
    fi
  done < <(named "$doc")
done

map_names=$(named docs/HACKING.md)
for dir in "${!folders[@]}"; do
  [[ $dir == src/*/ ]] || continue
  holds_source=0
  for file in "${files[@]}"; do
    [[ $file == "$dir"* && ${file#"$dir"} != */* && $file =~ \.(cpp|h|c)$ ]] && holds_source=1 && break
  done
  ((holds_source)) || continue
  if ! grep -qxF -- "$dir" <<<"$map_names"; then
    echo "FAIL: docs/HACKING.md does not name the source folder \`$dir\`"
    missing=$((missing + 1))
  fi
done

if ((missing)); then
  echo "FAIL: $missing paths not in the tree, or source folders not on the map (of $checked named)"
  exit 1
fi
echo "PASS: all $checked paths named in ${docs[*]} are in the tree"
