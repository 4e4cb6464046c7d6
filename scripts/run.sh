#!/usr/bin/env bash
# Sets up and builds, then starts the show from the build folder, where datafile.dat is made.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$BUILD_DIR"
exec ./ostravel
