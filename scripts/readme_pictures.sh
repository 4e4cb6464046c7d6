#!/usr/bin/env bash
# Renders the README's pictures of the four scenes and the whole show's contact sheet from the
# current code into docs/pictures/.
# Run after a build (bash scripts/run.sh or bash scripts/test.sh has made build/).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
OUT="$ROOT/docs/pictures"
mkdir -p "$OUT"
cd "$BUILD_DIR"
# One moment of each scene, in demo time (patterns of 16 beats).
render() { ./ostravel-render --time "$1" --size 800x450 --out "$OUT/$2.png"; }
render 0.95 opening
render 8.6 planet
render 15.2 hollow_world
render 22.4 finale
# Every quarter pattern of the show in small tiles, so that the file stays small.
./ostravel-render --whole --step 0.25 --size 128x72 --quiet --sheet "$OUT/show_sheet.png"
echo "wrote $OUT/{opening,planet,hollow_world,finale,show_sheet}.png"
