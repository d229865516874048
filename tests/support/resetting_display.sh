#!/usr/bin/env bash
# Runs a test program on a virtual X display of its own, one that resets
# whenever its last client leaves (no -noreset, as with xvfb-run), and fails
# when the program let go of the display while it ran: a connection made
# during a reset fails, so a program that connects afresh for each of its
# tests fails some of them at random there. The shared display of the test
# suite never resets and would hide it. The server picks a free number itself
# and ends with the program.
# usage: resetting_display.sh COMMAND [ARGS...]
set -u
log=$(mktemp /tmp/quorlin-resetting-xvfb.XXXXXX)
number=$(mktemp /tmp/quorlin-resetting-number.XXXXXX)
cleanup() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -f "$log" "$number"
}
trap cleanup EXIT
# -audit 4 logs every connection and disconnection.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -audit 4 3>"$number" >"$log" 2>&1 &
server=$!
for _ in $(seq 1 100); do
  [ -s "$number" ] && break
  sleep 0.1
done
if [ ! -s "$number" ]; then
  echo "Xvfb did not come up:" >&2
  cat "$log" >&2
  exit 1
fi
DISPLAY=:$(tr -d '\n' <"$number") "$@"
status=$?
# A reset is a moment with no client left that another connection follows.
resets=$(awk '/ connected from / { if (seen && clients == 0) resets++; clients++; seen = 1 }
              / disconnected$/ { clients-- }
              END { print resets + 0 }' "$log")
if [ "$resets" -gt 0 ]; then
  echo "the program let go of the display $resets times while it ran; the display reset each time" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
