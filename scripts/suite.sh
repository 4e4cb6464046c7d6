#!/usr/bin/env bash
# Shared by test.sh and test_sanitized.sh: the formatting check and one run of the suite.

# Every tracked C++ file as clang-format would lay it out; the first difference fails the run.
checkFormatting() {
  (cd "$ROOT" && git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror)
}

# Runs the tests of one build folder, two at a time.
runSuite() {
  # Headless machines have no sound card: SDL's dummy driver consumes the audio in real time.
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  if [[ -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$1" --output-on-failure -j2
  else
    ctest --test-dir "$1" --output-on-failure -j2
  fi
}
