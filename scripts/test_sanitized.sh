#!/usr/bin/env bash
# Builds the program, tools and tests a second time with the address and undefined-behaviour
# sanitizers (in build-sanitize/), then runs every test there. Any report fails the test it
# comes from, leaks included, less those scripts/leak_suppressions.txt lists: the GL driver's and
# the desktop bus's own, and the resources the show keeps for its whole life.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}
export BUILD_DIR
# The browser version's tests check the web build, not the native code the sanitizers watch.
export OSTRAVEL_CMAKE_OPTIONS="-DOSTRAVEL_SANITIZE=ON -DOSTRAVEL_WEB_TESTS=OFF"
source "$ROOT/scripts/setup.sh"
source "$ROOT/scripts/suite.sh"
# The GL driver's LLVM frees with free() what it took with operator new; that mismatch is not ours
# to mend and would stop every test that compiles a shader.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:alloc_dealloc_mismatch=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/scripts/leak_suppressions.txt:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
runSuite "$BUILD_DIR"
