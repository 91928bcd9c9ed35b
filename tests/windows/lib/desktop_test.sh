# shellcheck shell=bash
# The opening of every desktop test of brevant.exe under wine: the private
# desktop (tests/desktop/lib/session.sh), the Linux tests' ways to drive and
# read Brevant (brevant.sh), and what differs under wine (wine.sh). Source it
# first, after `set -euo pipefail`.
_wine_test_lib=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=tests/desktop/lib/session.sh
source "$_wine_test_lib/../../desktop/lib/session.sh"
# shellcheck source=tests/desktop/lib/brevant.sh
source "$_wine_test_lib/../../desktop/lib/brevant.sh"
# shellcheck source=tests/windows/lib/wine.sh
source "$_wine_test_lib/wine.sh"
