#!/usr/bin/env bash
# Records the frames the show's pictures are held to (tests/tools/data/reference_frames) with the
# offline renderer of a build folder, by default build/. Run it after a change that is meant to
# alter the pictures, once the new frames have been looked at; the reference test then holds the
# show to them.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
frames="$repo/tests/tools/data/reference_frames"
[ -x "$build/ostravel-render" ] || { echo "no ostravel-render in $build: build first" >&2; exit 1; }
[ -f "$build/datafile.dat" ] || { echo "no datafile.dat in $build: build first" >&2; exit 1; }

size=$(awk '$1 == "size" { print $2 }' "$frames/frames.txt")
cd "$build"
grep -v '^#' "$frames/frames.txt" | while read -r name arguments; do
    [ -z "$name" ] || [ "$name" = size ] && continue
    out="$frames/$name"
    if [[ "$name" == */ ]]; then
        rm -rf "$out" && mkdir -p "$out"
    fi
    # shellcheck disable=SC2086 # the arguments are words of their own
    ./ostravel-render $arguments --size "$size" --quiet --out "$out" </dev/null
    echo "recorded $name"
done
