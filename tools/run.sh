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
pid=""
# shellcheck source=tools/virtual-display.sh
. "$root/tools/virtual-display.sh"
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  StopVirtualDisplay
  rm -rf "$work"
}
trap cleanup EXIT

if ! StartVirtualDisplay "$work/xvfb.log"; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=$VIRTUAL_DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1

"$tool" &
pid=$!
win=""
for _ in $(seq 1 100); do
  win=$(xwininfo -name "$title" 2>/dev/null | awk '/Window id:/ { print $4 }')
  [ -n "$win" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done

if [ -n "$win" ]; then
  sleep 3
  mkdir -p "$(dirname "$shot")"
  if import -window "$win" "$shot" 2>"$work/import.log"; then
    echo "Screenshot of its window: $shot"
  else
    echo "No screenshot: $(cat "$work/import.log")" >&2
  fi
  xdotool windowfocus --sync "$win" key Escape 2>/dev/null
else
  echo "Its window did not appear." >&2
fi

# Escape ends it at once; one that does not is stopped after ten seconds.
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "It did not end on Escape; stopping it." >&2
  kill "$pid"
fi
wait "$pid"
code=$?
pid=""
echo "Quorlin ended with exit code $code."
exit "$code"
