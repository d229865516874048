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
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
log=$(mktemp /tmp/quorlin-resetting-xvfb.XXXXXX)
# shellcheck source=tools/virtual-display.sh
. "$(dirname "$0")/../../tools/virtual-display.sh"
trap 'StopVirtualDisplay; rm -f "$log"' EXIT
# -audit 4 logs every connection and disconnection.
if ! StartVirtualDisplay --resetting "$log" -audit 4; then
  echo "Xvfb did not come up:" >&2
  cat "$log" >&2
  exit 1
fi
DISPLAY=$VIRTUAL_DISPLAY "$@"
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
