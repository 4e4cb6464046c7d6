#!/usr/bin/env bash
# Builds the Windows version with its tests (scripts/build_windows.sh) and runs them under Wine
# through CTest, on a virtual X server when no display is present: the project's tests cross-built,
# the Win32 layer's own, and the program end to end (tests/windows/end_to_end.sh). Wine gets a
# HOME and prefix of the tests' own in build-windows/wine, with ALSA's null device for sound; one
# wine server is kept for the whole run and ended at the close.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WINDOWS_BUILD_DIR=${WINDOWS_BUILD_DIR:-$ROOT/build-windows}
export WINDOWS_BUILD_DIR

# A virtual X server of the tests' own, so that Wine's windows and the keys xdotool sends stay
# apart from any other tests'. Its screen is Wine's one display mode, and holds the GL tests'
# largest window (1280 x 720).
if [[ -z ${OSTRAVEL_WINDOWS_DISPLAY:-} ]]; then
  export OSTRAVEL_WINDOWS_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "${BASH_SOURCE[0]}" "$@"
fi

WINDOWS_TARGETS=all bash "$ROOT/scripts/build_windows.sh"

export HOME=$WINDOWS_BUILD_DIR/wine
export WINEPREFIX=$HOME/prefix
export WINEARCH=win64
# No Mono or Gecko installers on the first start; Wine's own chatter off.
export WINEDLLOVERRIDES="mscoree=;mshtml=" WINEDEBUG=-all
# The prefix folder must exist for the wine server to start in it; wineboot fills it.
mkdir -p "$HOME" "$WINEPREFIX"
# No sound card here: ALSA's null device takes the sound, through a pipe that takes it no
# faster than a card plays it (the null device alone takes it at once, and Wine's sound then
# runs about four times too fast).
cat >"$HOME/.asoundrc" <<ALSA
pcm.!default {
    type plug
    slave { pcm "card_clock"; format S16_LE; rate 44100; channels 2 }
}
pcm.card_clock {
    type file
    slave.pcm "null"
    file "|exec python3 $ROOT/tests/windows/sound_card_clock.py"
    format "raw"
}
ALSA
logs=$WINDOWS_BUILD_DIR/wine-logs
mkdir -p "$logs"

wineserver -p >"$logs/wineserver.log" 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
# The first start makes the prefix (about half a minute); later ones find it.
wine wineboot -i >"$logs/wineboot.log" 2>&1
# No window manager runs on the tests' display: Wine keeps every window to itself, as Windows
# does, instead of waiting two seconds for a manager's answer each time one is hidden or closed.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >"$logs/registry.log" 2>&1

# Two at a time: many tests spend their time waiting (for the sound, for Wine's windows) rather
# than computing. Those that share the desktop say so to CTest.
ctest --test-dir "$WINDOWS_BUILD_DIR" --output-on-failure --timeout 600 -j"$(nproc)"
