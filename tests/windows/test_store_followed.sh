#!/usr/bin/env bash
# brevant.exe under wine follows its store file, %APPDATA%\Brevant\Brevant.conf,
# replaced from outside as a sync tool does it: the cases of
# tests/scenarios/following.sh, which the Linux test runs too.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../desktop/lib/session.sh"
source "$here/../desktop/lib/brevant.sh"
source "$here/lib/wine.sh"
source "$here/../scenarios/cases.sh"
source "$here/../scenarios/steps.sh"
source "$here/../scenarios/following.sh"
CASES_SYSTEM=windows

wine_session_start
write_store "$(store_text "$A" "$B")"
start_bar
following_cases
log "PASS"
