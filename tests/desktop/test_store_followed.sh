#!/usr/bin/env bash
# The running Brevant follows its store file (the cases in
# tests/scenarios/following.sh, which the wine test runs too): replaced by write,
# delete and rename, missing for half a second, half-written, garbage, and a burst
# of 50 replacements; the list shows the store within two seconds and a store
# that is not whole for a moment keeps the list, without a box.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/brevant.sh"
source "$here/../scenarios/cases.sh"
source "$here/../scenarios/steps.sh"
source "$here/../scenarios/following.sh"
CASES_SYSTEM=linux

session_start --wm
write_store "$(store_text "$A" "$B")"
start_bar
following_cases
log "PASS"
