#!/usr/bin/env bash
# Builds the sound layer's and the clock's tests with the thread sanitizer (in build-tsan/) and runs
# them: the audio thread decodes and publishes the heard position while the main thread reads the
# clock, seeks and pauses. Any report fails the test it comes from.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${TSAN_BUILD_DIR:-$ROOT/build-tsan}
TESTS=(test_platform_music_stream test_sound_music test_sound_navigation_keys)
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTRAVEL_TSAN=ON >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target "${TESTS[@]}"
cd "$BUILD_DIR"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
status=0
for test in "${TESTS[@]}"; do
  echo "== $test"
  if [[ -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$BUILD_DIR/tests/$test" || status=1
  else
    "$BUILD_DIR/tests/$test" || status=1
  fi
done
exit $status
