#!/usr/bin/env bash
# ostravel.exe under Wine, driven as a viewer drives it: the setup dialog appears with its
# caption and size and the logo at client pixel (2, 2); Run brings the loading bar and then the
# show, whose picture moves with the music; Esc ends it with status 0. Without its pack the
# program says so in a box and ends with status 1. Run by CTest from scripts/test_windows.sh,
# which prepares Wine (its HOME, prefix and server) and the display. Pictures and Wine's output
# are kept in build-windows/end_to_end/ for a person to look at.
set -euo pipefail
exe=$1
pack=$2
build=$(dirname "$exe")
out=$build/end_to_end
rm -rf "$out"
mkdir -p "$out/show" "$out/nopack"
cp "$exe" "$pack" "$out/show/"
cp "$exe" "$out/nopack/"

fail() {
  echo "FAIL: $*" >&2
  [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null
  exit 1
}

# The id of the visible window titled exactly $1, waiting up to $2 seconds for it.
waitWindow() {
  local id
  for ((i = 0; i < $2 * 4; ++i)); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1 || true)
    if [[ -n $id ]]; then
      echo "$id"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.25
  done
  return 1
}

# Waits up to $1 seconds for the program to end; its status in $status.
waitExit() {
  for ((i = 0; i < $1 * 4; ++i)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      status=0
      wait "$pid" || status=$?
      pid=
      return 0
    fi
    sleep 0.25
  done
  return 1
}

# Pixels that differ between two pictures of the same size.
differing() {
  compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true
}

# The program in the folder with its pack.
(cd "$out/show" && exec wine ostravel.exe >wine-stdout.txt 2>wine-stderr.txt) &
pid=$!
dialog=$(waitWindow Vaskorine 120) || fail "no setup dialog"
sleep 1
timeout 30 import -window "$dialog" "$out/dialog.png" || fail "no picture of the dialog"
geometry=$(identify -format '%wx%h' "$out/dialog.png")
# The logo as the bitmap resource holds it. Where it lies in the window (which Wine draws with
# its caption and frame, there being no window manager) gives the client area's origin, two
# pixels up and left of it.
found=$(compare -metric RMSE -subimage-search "$out/dialog.png" "$build/resources/logo.bmp" null: 2>&1 || true)
echo "dialog window $geometry; logo search: $found"
[[ $found =~ @\ ([0-9]+),([0-9]+) ]] || fail "the dialog does not show the logo bitmap: $found"
clientX=$((BASH_REMATCH[1] - 2))
clientY=$((BASH_REMATCH[2] - 2))
# The frame is as wide on the left as on the right and below: the client area is 216 x 121
# dialog units, 324 x 182 pixels with Wine's MS Sans Serif look-alike (base units 6 x 12).
width=${geometry%x*}
height=${geometry#*x}
clientWidth=$((width - 2 * clientX))
clientHeight=$((height - clientY - clientX))
echo "client area at ($clientX, $clientY), $clientWidth x $clientHeight"
((clientWidth == 216 * 6 / 4 && clientHeight == (121 * 12 + 4) / 8)) ||
  fail "the client area is $clientWidth x $clientHeight, not 216 x 121 dialog units"
# Every pixel of the logo above the list boxes, which begin at 64 dialog units (96 pixels here,
# where Windows's own font makes it 104) and cover its last black rows.
listTop=$((64 * 12 / 8))
convert "$out/dialog.png" -crop "320x$((listTop - 2))+$((clientX + 2))+$((clientY + 2))" +repage "$out/dialog-logo.png"
convert "$build/resources/logo.bmp" -crop "320x$((listTop - 2))+0+0" +repage "$out/logo-top.png"
logoOff=$(differing "$out/dialog-logo.png" "$out/logo-top.png")
[[ $logoOff == 0 ]] || fail "the logo at client pixel (2, 2) differs from the bitmap in $logoOff pixels"
# Beside the logo, the dialog's face: the logo is not bigger than it should be.
face=$(convert "$out/dialog.png" -format "%[pixel:p{$((clientX + 1)),$((clientY + 50))}] %[pixel:p{$((clientX + 323)),$((clientY + 50))}]" info:)
[[ $face != *"black"* && $face != *"(0,0,0)"* ]] || fail "the logo's black reaches past it: $face"

# For a person to look at: the dialog with the layout's rectangles drawn over it, in pixels of
# its base units (the logo's 320 x 100 at (2, 2), then each control's dialog units).
rectangles=("2 2 321 101")
for control in "2 64 174 37" "180 64 34 37" "6 105 44 15" "54 105 30 15" "92 105 46 15" "142 105 34 15" \
  "180 105 34 15"; do
  read -r x y w h <<<"$control"
  rectangles+=("$(((x * 6 + 2) / 4)) $(((y * 12 + 4) / 8)) $((((x + w) * 6 + 2) / 4 - 1)) $((((y + h) * 12 + 4) / 8 - 1))")
done
draw=()
for r in "${rectangles[@]}"; do
  read -r x0 y0 x1 y1 <<<"$r"
  draw+=(-draw "rectangle $((clientX + x0)),$((clientY + y0)) $((clientX + x1)),$((clientY + y1))")
  echo "layout rectangle (client pixels): $x0,$y0 - $x1,$y1"
done
convert "$out/dialog.png" -fill none -stroke red "${draw[@]}" "$out/dialog-layout.png"

# Run, at dialog units (180, 105), 34 x 15: its centre in pixels. Fullscreen stays checked.
xdotool mousemove --window "$dialog" $((clientX + 197 * 6 / 4)) $((clientY + 112 * 12 / 8)) click 1

# The show's window (after the first one of the same title, which the start-up replaces) covers
# the screen: the pictures are the screen's.
waitWindow 'QRN-05: ostravel' 120 >/dev/null || fail "no show window after Run"
# The loading bar, then the black pause, then the show: a picture a second until the show has
# started (a picture far from black) and then changed four times (the clock is the heard position
# of the music).
bright() { convert "$1" -colorspace Gray -format '%[fx:mean*1000]' info: | cut -d. -f1; }
changes=0
previous=
for ((i = 0; i < 40 && changes < 4; ++i)); do
  kill -0 "$pid" 2>/dev/null || fail "the show ended by itself after $i pictures"
  shot=$out/show-$(printf %02d "$i").png
  timeout 60 import -window root "$shot" || fail "no picture of the screen"
  level=$(bright "$shot")
  echo "$(basename "$shot") brightness $level"
  if [[ -n $previous && $level -gt 5 ]]; then
    off=$(differing "$previous" "$shot")
    ((off > 1000)) && changes=$((changes + 1))
  fi
  previous=$shot
  sleep 1
done
((changes >= 4)) || fail "the picture changed only $changes times in $i seconds"

# Without a window manager the keyboard goes to the window under the pointer.
xdotool mousemove 100 100 key Escape
waitExit 30 || fail "Esc did not end the show"
[[ $status == 0 ]] || fail "Esc ended the show with status $status"
echo "Esc: status $status"

# No pack: the box with the show's caption, answered with its OK, then status 1.
(cd "$out/nopack" && exec wine ostravel.exe >wine-stdout.txt 2>wine-stderr.txt) &
pid=$!
box=$(waitWindow 'QRN-05: ostravel' 60) || fail "no message box without the pack"
sleep 0.5
timeout 30 import -window "$box" "$out/nopack-box.png" || fail "no picture of the box"
grep -q "error opening datafile.dat" "$out/nopack/wine-stderr.txt" || fail "the box's message is not the pack's"
xdotool mousemove --window "$box" 10 10 key Return
waitExit 30 || fail "the box was answered and the program did not end"
[[ $status == 1 ]] || fail "without its pack the program ended with status $status"
echo "no pack: status $status"
