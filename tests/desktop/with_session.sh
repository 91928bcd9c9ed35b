#!/usr/bin/env bash
# Runs a command inside a private desktop: Xvfb, openbox and a tray host.
# Usage: with_session.sh CMD [ARG...]
set -euo pipefail
# shellcheck source=tests/desktop/lib/session.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/session.sh"
session_start --wm --tray
set +e
"$@"
status=$?
set -e
exit "$status"
