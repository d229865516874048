#!/usr/bin/env bash
# Starts the tool. On a desktop it runs in the foreground and its exit code
# is passed through. Without a display it runs for a few seconds on a virtual
# one, a screenshot of its window shows what it drew, and Escape ends it.
# usage: tools/run.sh path/to/quorlin
# QUORLIN_SCREENSHOT: where the headless run puts its screenshot
#                     (default build/quorlin-screenshot.png)
set -u
tool=${1:?usage: tools/run.sh path/to/quorlin}
title="OpenGL - Quorlin 1.0    Velmardi"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$tool"
fi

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

StartProgram "$tool"
if FindWindow "$title" 10; then
  sleep 3
  mkdir -p "$(dirname "$shot")"
  if import -window "$WINDOW" "$shot" 2>"$work/import.log"; then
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
