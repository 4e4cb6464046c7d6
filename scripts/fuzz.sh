#!/usr/bin/env bash
# Builds the fuzz harnesses with clang and runs each for the given number of seconds (default 60):
#   bash scripts/fuzz.sh [SECONDS] [pack|jpeg|mp3 ...]
# Seeds come from the generated pack; findings and the grown corpora stay under build-fuzz/.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SECONDS_EACH=${1:-60}
shift || true
TARGETS=("$@")
((${#TARGETS[@]})) || TARGETS=(pack jpeg mp3)
BUILD="$ROOT/build-fuzz"

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTRAVEL_FUZZ=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
"$BUILD/ostravel-fuzz-seeds" "$BUILD/datafile.dat" "$BUILD/seeds" "$ROOT"/tests/platform/data/*.mp3

status=0
for target in "${TARGETS[@]}"; do
  corpus="$BUILD/corpus/$target"
  findings="$BUILD/findings/$target"
  mkdir -p "$corpus" "$findings"
  echo "== $target: ${SECONDS_EACH}s"
  # A stalled open or seek counts as a finding: two seconds for one input is far past any real one,
  # even under the sanitizers.
  if ! ASAN_OPTIONS=detect_leaks=1 "$BUILD/ostravel-fuzz-$target" "$corpus" "$BUILD/seeds/$target" \
      -max_total_time="$SECONDS_EACH" -timeout=2 -rss_limit_mb=4096 -max_len=65536 \
      -artifact_prefix="$findings/" -print_final_stats=1 2>"$BUILD/fuzz-$target.log"; then
    echo "$target: finding written to $findings (log: $BUILD/fuzz-$target.log)"
    status=1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$BUILD/fuzz-$target.log" || true
done
exit $status
