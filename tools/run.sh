#!/usr/bin/env bash
# Starts the tool. On a desktop it runs in the foreground and its exit code
# is passed through. Without a display it runs on a virtual one until its
# first wait is over (the square turns green, some two seconds after its first
# frame), a screenshot of its window shows what it drew, and Escape ends it.
# usage: tools/run.sh path/to/quorlin
# QUORLIN_SCREENSHOT: where the headless run puts its screenshot
#                     (default build/quorlin-screenshot.png)
set -u
tool=${1:?usage: tools/run.sh path/to/quorlin}
title="OpenGL - Quorlin 1.0    Velmardi"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Starting Quorlin: press Escape to quit."
  exec "$tool"
fi
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
shot=${QUORLIN_SCREENSHOT:-$root/build/quorlin-screenshot.png}
echo "No display here: running Quorlin on a virtual display (Xvfb) for a few seconds."

work=$(mktemp -d)
# shellcheck source=tools/virtual-display.sh
. "$root/tools/virtual-display.sh"
# shellcheck source=tools/program-window.sh
. "$root/tools/program-window.sh"
trap 'StopProgram; StopVirtualDisplay; rm -rf "$work"' EXIT

if ! StartVirtualDisplay "$work/xvfb.log"; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=$VIRTUAL_DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1

# Green: the centre of the picture in $1 is pure green.
Green() {
  [ "$(convert "$1" -format '%[fx:p{w/2,h/2}.r == 0 && p{w/2,h/2}.g == 1 && p{w/2,h/2}.b == 0]' info: 2>/dev/null)" = 1 ]
}

StartProgram "$tool"
if FindWindow "$title" 10; then
  mkdir -p "$(dirname "$shot")"
  # Pictures of the window until one shows the green square; after twenty
  # seconds the last one is kept, whatever it shows.
  until=$((SECONDS + 20)) taken=0
  while import -window "$WINDOW" "$shot" 2>"$work/import.log"; do
    taken=1
    if Green "$shot" || [ $SECONDS -ge $until ] || ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
      break
    fi
    taken=0
  done
  if [ $taken = 1 ]; then
    echo "Screenshot of its window: $shot"
  else
    echo "No screenshot: $(cat "$work/import.log")" >&2
  fi
  xdotool windowfocus --sync "$WINDOW" key Escape 2>/dev/null
else
  echo "Its window did not appear." >&2
fi

# Escape ends it at once; one that does not is stopped after ten seconds.
if ! AwaitExit 10; then
  echo "It did not end on Escape; stopping it." >&2
  StopProgram
fi
echo "Quorlin ended with exit code $PROGRAM_EXIT."
exit "$PROGRAM_EXIT"
