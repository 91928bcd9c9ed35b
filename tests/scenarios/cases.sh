# shellcheck shell=bash
# The tables of cases that the desktop tests of Linux (tests/desktop) and of the
# Windows build under wine (tests/windows) share. A scenario's cases, what goes
# in and what must come out, are written once in tests/scenarios/NAME.cases;
# each system's test is a driver that reads them and does what is its own: how
# Brevant starts, where its store is, how its list and output are read.
#
# A .cases file holds lines of fields separated by "|":
#
#   SYSTEMS|FIELD|...|LAST
#
# SYSTEMS is "both", "linux" or "windows": where the case is checked. The last
# field takes the rest of the line, "|" and all. A line "[name]" starts the
# section of that name; "#" lines and blank lines are notes. "{name}" in a case
# stands for a value of the system's own (a path, a folder's short name) that
# its driver gives with case_value before reading; one it did not give fails.
#
# A driver sets CASES_SYSTEM (linux or windows), and then:
#   cases NAME SECTION                 CASES: the section's cases for this system
#   each_case NAME SECTION N FUNCTION  FUNCTION FIELD1 ... FIELDN for each of them
#   cases_done NAME                    at its end: fails if a section holds cases for
#                                      this system that the driver never read
# A section that holds none for this system reads as none; a section that is not
# in the file fails. Source it after session.sh (for fail).

CASES_SYSTEM=""
CASES=()
CASE=()
declare -A CASES_VALUES=()
declare -A CASES_READ=()
_cases_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# case_value NAME VALUE: what {NAME} stands for in the cases read after this.
case_value() {
  CASES_VALUES[$1]=$2
}

# cases NAME SECTION: sets CASES to the cases of section SECTION of NAME.cases
# that this system checks, without their first field, the values given in.
cases() {
  local file=$_cases_dir/$1.cases section="" line systems name n=0 found=""
  [[ $CASES_SYSTEM == linux || $CASES_SYSTEM == windows ]] ||
    fail "cases: CASES_SYSTEM is '$CASES_SYSTEM', not linux or windows"
  [[ -f $file ]] || fail "cases: no table $file"
  CASES=()
  while IFS= read -r line || [[ -n $line ]]; do
    n=$((n + 1))
    line=${line%$'\r'}
    [[ -z $line || $line == '#'* ]] && continue
    if [[ $line =~ ^\[(.*)\]$ ]]; then
      section=${BASH_REMATCH[1]}
      [[ $section != "$2" ]] || found=1
      continue
    fi
    [[ $section == "$2" ]] || continue
    [[ $line == *'|'* ]] || fail "$1.cases:$n: no field after the systems: $line"
    systems=${line%%|*}
    line=${line#*|}
    case $systems in
    both | "$CASES_SYSTEM") ;;
    linux | windows) continue ;;
    *) fail "$1.cases:$n: systems '$systems' (both, linux or windows)" ;;
    esac
    for name in "${!CASES_VALUES[@]}"; do
      line=${line//"{$name}"/"${CASES_VALUES[$name]}"}
    done
    [[ ! $line =~ \{[a-z_]+\} ]] || fail "$1.cases:$n: no value given for ${BASH_REMATCH[0]}"
    CASES+=("$line")
  done <"$file"
  [[ -n $found ]] || fail "$1.cases: no section [$2]"
  CASES_READ[$1/$2]=1
}

# cases_done NAME: fails when a section of NAME.cases holds cases for this system
# that were not read: a case the driver would leave unchecked.
cases_done() {
  local line section="" systems
  while IFS= read -r line || [[ -n $line ]]; do
    line=${line%$'\r'}
    [[ -z $line || $line == '#'* ]] && continue
    if [[ $line =~ ^\[(.*)\]$ ]]; then
      section=${BASH_REMATCH[1]}
      continue
    fi
    systems=${line%%|*}
    [[ $systems == both || $systems == "$CASES_SYSTEM" ]] || continue
    [[ -n ${CASES_READ[$1/$section]:-} ]] ||
      fail "$1.cases: [$section] holds cases for $CASES_SYSTEM that this test does not check"
  done <"$_cases_dir/$1.cases"
  log "ok: every case of $1.cases for $CASES_SYSTEM was read"
}

# case_split N CASE: sets CASE to the N fields of CASE (the last takes the rest).
case_split() {
  local n=$1 rest=$2 i
  CASE=()
  for ((i = 1; i < n; i++)); do
    [[ $rest == *'|'* ]] || fail "a case of $i fields where $n are read: $2"
    CASE+=("${rest%%|*}")
    rest=${rest#*|}
  done
  CASE+=("$rest")
}

# each_case NAME SECTION N FUNCTION: calls FUNCTION with the N fields of each
# case of the section, in the table's order.
each_case() {
  local name=$1 section=$2 n=$3 fn=$4 c all
  cases "$name" "$section"
  all=("${CASES[@]}")
  for c in "${all[@]}"; do
    case_split "$n" "$c"
    "$fn" "${CASE[@]}"
  done
}
