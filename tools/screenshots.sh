#!/usr/bin/env bash
# Takes the README's and the metadata's pictures of the real program on a
# virtual display of its own: a response in the reaction test (the green
# square, the response time and the average), the red wait of the next trial,
# and the frame count with its row of five white squares. Real key presses
# drive it; Escape ends it, and its exit code must be 0.
# usage: tools/screenshots.sh path/to/quorlin <output dir>
set -u
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
tool=${1:?usage: tools/screenshots.sh path/to/quorlin <output dir>}
out=${2:?usage: tools/screenshots.sh path/to/quorlin <output dir>}
title="OpenGL - Quorlin 1.0    Velmardi"
root=$(cd "$(dirname "$0")/.." && pwd)

work=$(mktemp -d)
# shellcheck source=tools/virtual-display.sh
. "$root/tools/virtual-display.sh"
# shellcheck source=tools/program-window.sh
. "$root/tools/program-window.sh"
trap 'StopProgram; StopVirtualDisplay; rm -rf "$work"' EXIT
fail() {
  echo "screenshots: $*" >&2
  exit 1
}

StartVirtualDisplay "$work/xvfb.log" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=$VIRTUAL_DISPLAY LIBGL_ALWAYS_SOFTWARE=1

# Places in the 640 x 480 client area: the square's centre, the start of
# the message line where only a response's text reaches, and the centres of
# the five squares of the frame count's row.
centre=(320 240)
response_text=(200 100 60 40)
row=(80 200 320 440 560)

Grab() { import -window "$WINDOW" "$work/shot.png" 2>/dev/null; }
# Pixel X Y: the colour there in the last grab, as RRGGBB.
Pixel() {
  convert "$work/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    awk 'NR == 2 { sub("#", "", $3); print substr($3, 1, 6) }'
}
# Lit X Y W H: something is drawn in that rectangle of the last grab.
Lit() {
  [ "$(convert "$work/shot.png" -crop "$3x$4+$1+$2" -colorspace Gray -format '%[max]' info:)" != 0 ]
}
Centre() { Pixel "${centre[@]}"; }
FiveSquares() {
  local x
  for x in "${row[@]}"; do [ "$(Pixel "$x" 240)" = FFFFFF ] || return 1; done
}
# WaitFor SECONDS TEST...: grabs until TEST holds for the last grab.
WaitFor() {
  local until=$((SECONDS + $1))
  shift
  while [ $SECONDS -le $until ]; do
    Grab && "$@" && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
    sleep 0.02
  done
  return 1
}
Keep() { # Keep NAME: the last grab, without time stamps, as NAME.png
  convert "$work/shot.png" -strip "$out/$1.png" || fail "could not write $out/$1.png"
  echo "$out/$1.png"
}
Key() { xdotool key --window "$WINDOW" "$1"; }
IsGreen() { [ "$(Centre)" = 00FF00 ]; }
IsRed() { [ "$(Centre)" = FF0000 ]; }
IsResponse() { IsGreen && Lit "${response_text[@]}"; }
IsCounting() { [ "$(Centre)" = 000000 ]; }

mkdir -p "$out"
StartProgram "$tool"
FindWindow "$title" 10 || fail "its window did not appear"
xdotool windowfocus --sync "$WINDOW"
size=$(xwininfo -id "$WINDOW" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$size" = 640x480 ] || fail "its window is $size, not 640x480"

# The first trial: green after its wait of 2041 ms, then a response a
# quarter of a second later, as a quick hand would give it.
WaitFor 10 IsGreen || fail "the square did not turn green"
sleep 0.25
Key space
WaitFor 2 IsResponse || fail "no response time after the key"
sleep 0.3
{ Grab && IsResponse; } || fail "the response went before its picture"
Keep response

# The next trial's wait, once the frame-rate figure has had time to settle.
WaitFor 6 IsRed || fail "the next trial did not begin"
sleep 1
{ Grab && IsRed; } || fail "the wait ended before its picture"
Keep wait

# The frame count: a response starts the row, which stands at five squares
# for most of its 120 frames; at a high frame rate (where no retrace paces
# it) the run is short, so the row is asked for again until a grab holds it.
# The corner's frame rate covers the last second: it shows the count's own
# rate once the count has run for two.
Key Tab
WaitFor 3 IsCounting || fail "Tab did not start the frame count"
sleep 2.2
caught=0
for _ in $(seq 1 20); do
  Key space
  if WaitFor 2 FiveSquares; then
    caught=1
    break
  fi
done
[ $caught = 1 ] || fail "no picture of the row of five squares"
Keep frame-count

Key Escape
AwaitExit 10 || fail "it did not end on Escape"
[ "$PROGRAM_EXIT" = 0 ] || fail "it ended with exit code $PROGRAM_EXIT"
echo "Quorlin ended with exit code 0."
