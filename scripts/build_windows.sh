#!/usr/bin/env bash
# Builds the Windows version into build-windows/: a static ostravel.exe cross-built with
# MinGW-w64, datafile.dat made by the native generator, and ostravel-windows.zip holding the two
# and a short text on running them. Installs what is missing first (as root), and builds the
# libraries for Windows once (scripts/windows_libs.sh). WINDOWS_TARGETS names what to build
# (default: the program; the tests' script builds all).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
WINDOWS_BUILD_DIR=${WINDOWS_BUILD_DIR:-$ROOT/build-windows}
WINDOWS_TARGETS=${WINDOWS_TARGETS:-ostravel}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/work}

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || missing+=("$pkg")
done <"$ROOT/scripts/packages-windows.txt"
if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "These packages are missing. Run as root: apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The native build: its packages and the pack's generator.
if [[ ! -f $BUILD_DIR/datafile.dat ]]; then
  source "$ROOT/scripts/setup.sh"
fi

WINDOWS_BUILD_DIR=$WINDOWS_BUILD_DIR bash "$ROOT/scripts/windows_libs.sh"
cmake -S "$ROOT" -B "$WINDOWS_BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$ROOT/windows/toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=()
for target in $WINDOWS_TARGETS; do targets+=(--target "$target"); done
cmake --build "$WINDOWS_BUILD_DIR" -j"$(nproc)" "${targets[@]}"
cp "$BUILD_DIR/datafile.dat" "$WINDOWS_BUILD_DIR/datafile.dat"

# The zip a viewer downloads: the program, its pack and how to run them.
package=$WINDOWS_BUILD_DIR/package
rm -rf "$package" "$WINDOWS_BUILD_DIR/ostravel-windows.zip"
mkdir -p "$package"
cp "$WINDOWS_BUILD_DIR/ostravel.exe" "$WINDOWS_BUILD_DIR/datafile.dat" "$package/"
x86_64-w64-mingw32-strip "$package/ostravel.exe"
sed 's/$/\r/' "$ROOT/windows/README.txt" >"$package/README.txt"
(cd "$package" && cmake -E tar cf ../ostravel-windows.zip --format=zip ostravel.exe datafile.dat README.txt)
