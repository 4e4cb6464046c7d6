#!/usr/bin/env bash
# Builds the browser version into build-web/: index.html, page.js, the program's .js and .wasm,
# and datafile.dat made by the native generator. Installs what is missing first (as root), and
# builds libmpg123 and libjpeg-turbo for WebAssembly once (scripts/web_libs.sh).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
WEB_BUILD_DIR=${WEB_BUILD_DIR:-$ROOT/build-web}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/work}
# Debian's emscripten finds its JavaScript modules here.
export NODE_PATH=/usr/share/nodejs EMCC_SKIP_SANITY_CHECK=1

# The native build: the packages (emscripten and chromium among them) and the pack's generator.
if [[ ! -f $BUILD_DIR/datafile.dat ]]; then
  source "$ROOT/scripts/setup.sh"
fi

WEB_BUILD_DIR=$WEB_BUILD_DIR bash "$ROOT/scripts/web_libs.sh"
emcmake cmake -S "$ROOT" -B "$WEB_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$WEB_BUILD_DIR" -j2
cp "$BUILD_DIR/datafile.dat" "$WEB_BUILD_DIR/datafile.dat"

# The browser tests' driver, as the committed lockfile pins it (no browser is downloaded: the
# tests use Debian's chromium).
tests=$ROOT/tests/web
if [[ ! -f $tests/node_modules/.package-lock.json || $tests/package-lock.json -nt $tests/node_modules/.package-lock.json ]]; then
  command -v npm >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
  npm ci --prefix "$tests" --no-audit --no-fund --loglevel=error
fi
