#!/usr/bin/env bash
# The virtual X display that the display tests of one build tree share.
# usage: shared_display.sh start|stop RECORD
#        shared_display.sh run RECORD COMMAND [ARGS...]
#   start  starts Xvfb on a number it picks itself, to outlive this script,
#          and writes ":N PID START" to RECORD (a file in the build tree): the
#          display, the server's process and the moment it started. A server
#          that a killed run left there is ended first.
#   stop   ends the recorded server and removes RECORD.
#   run    runs COMMAND with DISPLAY from RECORD: the display tests' launcher.
#          When RECORD is missing, or its server is gone or no longer the
#          one recorded (another server may have the number since), COMMAND
#          does not run and this fails saying so. Listing a test program's
#          tests (--gtest_list_tests, as the build does) needs no display.
set -u
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
verb=${1:-} record=${2:-}
[ -n "$record" ] || {
  echo "usage: $0 start|stop RECORD | run RECORD COMMAND [ARGS...]" >&2
  exit 2
}

# Started PID: when PID started, in clock ticks since boot, as REPLY; fails
# once PID has ended, also while it waits to be reaped.
Started() {
  local stat fields
  read -r stat 2>/dev/null </proc/"$1"/stat || return 1
  # The fields after the command's name in brackets, from the state on.
  read -r -a fields <<<"${stat##*) }"
  [ "${fields[0]}" != Z ] || return 1
  REPLY=${fields[19]}
}

# Recorded: sets g_display and g_pid when the server that RECORD names still
# runs, as the same process that wrote it.
Recorded() {
  local start
  read -r g_display g_pid start 2>/dev/null <"$record" || return 1
  Started "$g_pid" && [ "$REPLY" = "$start" ]
}

case $verb in
run)
  shift 2
  for arg in "$@"; do
    [ "$arg" = --gtest_list_tests ] && exec env -u DISPLAY "$@"
  done
  if [ ! -f "$record" ]; then
    echo "no shared display: $record is missing (the CTest fixture xvfb_start writes it)" >&2
    exit 1
  fi
  if ! Recorded; then
    echo "the shared display in $record ($(cat "$record")) is gone: run xvfb_start again" >&2
    exit 1
  fi
  export DISPLAY=$g_display
  exec "$@"
  ;;
start | stop)
  # shellcheck source=tools/virtual-display.sh
  . "$(dirname "$0")/../../tools/virtual-display.sh"
  if Recorded; then
    VIRTUAL_DISPLAY_PID=$g_pid
    StopVirtualDisplay
  fi
  rm -f "$record"
  [ "$verb" = stop ] && exit 0
  mkdir -p "$(dirname "$record")"
  log=$record.log
  : >"$log"
  if ! StartVirtualDisplay --detached "$log" || ! Started "$VIRTUAL_DISPLAY_PID"; then
    echo "the shared display did not start:" >&2
    cat "$log" >&2
    StopVirtualDisplay
    exit 1
  fi
  echo "$VIRTUAL_DISPLAY $VIRTUAL_DISPLAY_PID $REPLY" >"$record.new" && mv "$record.new" "$record"
  echo "shared display $VIRTUAL_DISPLAY (Xvfb, process $VIRTUAL_DISPLAY_PID), recorded in $record"
  ;;
*)
  echo "$0: no verb $verb (start, stop or run)" >&2
  exit 2
  ;;
esac
