# The installed manual page as man shows it on a terminal of 80 columns: no line
# runs past the margin, the text of an option that holds an example stays under
# that option, and EXIT STATUS gives each status (0, 1, 2) once, each under its number.
set -euo pipefail

page="$PREFIX/$MANDIR/man1/brevant.1.gz"
shown=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx)
fail=0

if long=$(awk 'length > 80' <<<"$shown") && [ -n "$long" ]; then
  echo "lines past 80 columns:"
  echo "$long"
  fail=1
fi

# The text after the example of --import is still that option's (indented as it is).
after=$(grep -E "The +running +Brevant +shows +no +message" <<<"$shown" || true)
if [[ ! $after =~ ^\ {14} ]]; then
  echo "after the example of --import the text falls back to the margin: '$after'"
  fail=1
fi

# The items of EXIT STATUS: their tags, in order.
tags=$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$shown" | sed -nE 's/^ {7}([^ ].*)$/\1/p' |
  sed -E 's/^([^ ]+)  .*/\1/')
if [ "$(tr '\n' ' ' <<<"$tags")" != "0 1 2 " ]; then
  echo "EXIT STATUS lists its items as: $(tr '\n' '|' <<<"$tags") (expected 0, 1 and 2, once each)"
  fail=1
fi

[ "$fail" -eq 0 ] && echo "the manual page reads well at 80 columns"
exit "$fail"
