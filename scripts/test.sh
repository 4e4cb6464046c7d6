#!/usr/bin/env bash
# Sets up and builds (the browser version too, in build-web/), checks that every C++ file is laid
# out by the project's clang-format, then runs every test; under a virtual X server when no
# display is present. Then the Windows version: built in build-windows/ and its tests run under
# Wine (scripts/test_windows.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$ROOT/scripts/suite.sh"
bash "$ROOT/scripts/build_web.sh"
checkFormatting
runSuite "$BUILD_DIR"
bash "$ROOT/scripts/test_windows.sh"
