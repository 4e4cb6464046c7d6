#!/usr/bin/env bash
# The show in Loop for a long time, as a viewer would run it: the real program on a virtual X server
# of its own at 640 x 480, Loop ticked in the setup dialog with the keyboard (xdotool), then Run.
#   bash scripts/soak.sh [MINUTES] [FOLDER]        (default 30 minutes; FOLDER default build/soak)
# In FOLDER: memory.tsv, the program's resident memory every 10 s; pass-N.png, the window one
# pattern after pass N began, beside reference.png, the renderer's frame of that moment; dialog.png,
# the dialog as Run was pressed. At the end it presses Esc and reports the passes, the frames drawn,
# the memory after the first pass and at the end, and the exit status. It fails when the program
# dies, does not loop, plays a pass that differs from the first, grows by more than 1 MB after its
# first pass, or does not end with status 0.
# The sound goes to a file (SDL's disk driver), which keeps the pace of a sound card: its length is
# the music's clock, so the script knows when each pass begins, and each pass is compared with the
# first. Everything runs at the lowest priority; the music keeps its pace on a busy machine, which
# then only shows fewer frames.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
MINUTES=${1:-30}
FOLDER=${2:-$BUILD_DIR/soak}

if [[ -z "${SOAK_INSIDE_XVFB:-}" ]]; then
  for tool in xvfb-run xdotool import; do
    if ! command -v "$tool" >/dev/null; then
      echo "soak: $tool is missing (apt-get install xvfb xdotool imagemagick)" >&2
      exit 1
    fi
  done
  if [[ ! -x "$BUILD_DIR/ostravel" || ! -f "$BUILD_DIR/datafile.dat" ]]; then
    echo "soak: build first (bash scripts/test.sh)" >&2
    exit 1
  fi
  mkdir -p "$FOLDER"
  FOLDER=$(cd "$FOLDER" && pwd)
  renice -n 19 $$ >/dev/null
  SOAK_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 640x480x24 -noreset -nolisten tcp" \
    bash "${BASH_SOURCE[0]}" "$MINUTES" "$FOLDER"
fi

readonly kSampleSeconds=10
readonly kRate=44100
readonly kBytesPerFrame=4
# One pass of the music in frames, as the generator writes it.
kPassFrames=$(awk '/kSoundtrackFrames =/ { gsub(/;/, "", $NF); print $NF }' "$ROOT/tools/mkdata/soundtrack.h")
readonly kPassFrames
# The pictures are taken one pattern (16 beats at 142 per minute) into each pass.
readonly kPictureFrames=$((kRate * 16 * 60 / 142))
readonly kMaxGrowthKb=1024

cd "$FOLDER"
rm -f pass-*.png reference.png dialog.png memory.tsv soak.log program.log fps audio.raw
log() { echo "$(date +%T) $*" | tee -a soak.log; }

audio=$FOLDER/audio.raw
cd "$BUILD_DIR"
./ostravel-render --time 1 --size 640x360 --out "$FOLDER/reference.png" --quiet
# The C library's allocator keeps what is freed instead of giving it back to the system, so that
# the resident size is the program's high-water mark: otherwise the pages given back near the end
# of a pass and taken again in the next move single samples by megabytes either way.
# Mesa's frame counter (hidden) writes the frame rate to FOLDER/fps after each frame at most once
# a second.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio \
  GLIBC_TUNABLES=glibc.malloc.trim_threshold=0xffffffffffff:glibc.malloc.mmap_threshold=0x2000000 \
  GALLIUM_HUD=fps GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=1 GALLIUM_HUD_DUMP_DIR=$FOLDER \
  ./ostravel >"$FOLDER/program.log" 2>&1 &
pid=$!
cd "$FOLDER"
stopProgram() {
  kill "$pid" 2>/dev/null || true
  rm -f "$audio"
}
trap stopProgram EXIT

findWindow() {
  local window=""
  for _ in $(seq 120); do
    window=$(xdotool search --all --onlyvisible --pid "$pid" "$@" 2>/dev/null | head -1 || true)
    [[ -n "$window" ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 1
  done
  echo "$window"
}

# The dialog opens with the mode list focused (its one line, 640 x 480, selected); Tab goes to the
# shape list, to Fullscreen, then to Loop, which Space ticks; Enter is Run.
dialog=$(findWindow --name '^Vaskorine$')
[[ -n "$dialog" ]] || { log "no setup dialog"; exit 1; }
xdotool windowfocus --sync "$dialog"
xdotool key Tab Tab Tab space
sleep 1
import -silent -window "$dialog" dialog.png
xdotool key Return
show=$(findWindow --class '^QRN-05: ostravel$')
[[ -n "$show" ]] || { log "no show window"; exit 1; }
log "show window $show, program $pid, $MINUTES minutes"

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null; }
audioFrames() { echo $(($(stat -c %s "$audio" 2>/dev/null || echo 0) / kBytesPerFrame)); }

# The device plays silence from its opening until the stream starts; the music's first sample is
# not zero.
musicStart=""
start=$SECONDS
end=$((start + MINUTES * 60))
nextSample=$start
passes=0
firstPassKb=""
printf 'seconds\tresident_kB\tpass\n' >memory.tsv
while ((SECONDS < end)); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" && status=0 || status=$?
    log "the program ended by itself with status $status after $((SECONDS - start)) s"
    exit 1
  fi
  frames=$(audioFrames)
  if [[ -z "$musicStart" ]] && ((frames > 0)); then
    first=$( (cmp -n $((frames * kBytesPerFrame)) "$audio" /dev/zero 2>/dev/null || true) | awk '{ print $5 }' | tr -d ,)
    [[ -n "$first" ]] && musicStart=$(((first - 1) / kBytesPerFrame))
  fi
  if [[ -n "$musicStart" ]] && ((frames >= musicStart + passes * kPassFrames + kPictureFrames)); then
    passes=$((passes + 1))
    import -silent -window "$show" "pass-$passes.png"
    log "pass $passes: one pattern in at $((SECONDS - start)) s, resident $(rss) kB"
    if ((passes == 2)); then firstPassKb=$(rss); fi
  fi
  if ((SECONDS >= nextSample)); then
    printf '%d\t%s\t%d\n' "$((SECONDS - start))" "$(rss)" "$passes" >>memory.tsv
    nextSample=$((nextSample + kSampleSeconds))
  fi
  sleep 0.5
done

endKb=$(rss)
xdotool windowfocus --sync "$show" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 60); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if kill -0 "$pid" 2>/dev/null; then
  log "Esc did not end the program"
  exit 1
fi
wait "$pid" && status=0 || status=$?

result=0
fail() {
  log "FAIL: $*"
  result=1
}
# Every later pass, as far as it was played, sample for sample the same as the first.
frames=$(audioFrames)
for ((pass = 2; pass <= passes; ++pass)); do
  from=$((musicStart + (pass - 1) * kPassFrames))
  length=$((frames - from < kPassFrames ? frames - from : kPassFrames))
  if ! cmp -s -n $((length * kBytesPerFrame)) -i "$((musicStart * kBytesPerFrame)):$((from * kBytesPerFrame))" \
    "$audio" "$audio"; then
    fail "pass $pass does not play the music of the first"
  fi
done
# A line below one frame a second stands for one frame; above, for a second of frames.
drawn=$(awk '{ frames += $1 < 1 ? 1 : $1 } END { printf "%d", frames }' fps 2>/dev/null || echo 0)
log "passes begun: $passes, each $kPassFrames frames of music; $((frames - musicStart)) frames played"
log "frames drawn: about $drawn in $((SECONDS - start)) s"
log "resident after the first pass: ${firstPassKb:-unknown} kB, at the end: $endKb kB"
log "exit status after Esc: $status"
((passes >= 2)) || fail "the show did not start again"
if [[ -n "$firstPassKb" ]]; then
  log "growth after the first pass: $((endKb - firstPassKb)) kB"
  ((endKb - firstPassKb <= kMaxGrowthKb)) || fail "grew by more than $kMaxGrowthKb kB"
fi
((status == 0)) || fail "exit status $status"
if grep -v -e '^CRITICAL: You are using the SDL disk i/o audio driver!' -e '^CRITICAL:  Writing to file' \
  program.log >program-errors.log; then
  fail "the program wrote to its output:"
  cat program-errors.log
fi
exit $result
