#!/usr/bin/env bash
# Sets up and builds what the show needs (the program and its data pack, no tests), then starts the
# show from the build folder, where datafile.dat is made.
set -euo pipefail
OSTRAVEL_BUILD_TARGETS="ostravel ostravel_datafile"
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$BUILD_DIR"
exec ./ostravel
