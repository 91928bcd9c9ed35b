# Installs the built project into a fresh $PREFIX, the way a user would into
# /usr/local, for the other install tests to look at.
set -euo pipefail

rm -rf "$PREFIX"
"$CMAKE_COMMAND" --install "$BUILD_DIR" --prefix "$PREFIX"
test -d "$PREFIX"
