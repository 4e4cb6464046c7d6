#!/usr/bin/env bash
# Sets up and builds, then runs every test; under a virtual X server when no display is present.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$BUILD_DIR"
# Headless machines have no sound card: SDL's dummy driver consumes the audio in real time.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2
else
  exec ctest --output-on-failure -j2
fi
