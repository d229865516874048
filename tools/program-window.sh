# shellcheck shell=bash
# Sourced: a program under test and its window on the current DISPLAY.
#
# StartProgram COMMAND [ARGUMENT...]
#   Runs COMMAND (a program or a function) in the background and sets
#   PROGRAM_PID. Redirections given to StartProgram are the program's.
# FindWindow TITLE SECONDS
#   Sets WINDOW to the id of the window named TITLE once it is there; fails
#   when it is not there within SECONDS, or the program ends first.
# AwaitExit SECONDS
#   Waits for the program to end and sets PROGRAM_EXIT to its exit code;
#   fails, leaving it running, when it has not ended within SECONDS.
# StopProgram
#   Ends the program if it still runs (TERM, then KILL after five seconds)
#   and sets PROGRAM_EXIT; a trap may call it at any time.
# Every function works under set -eu as well as without it.
# PROGRAM_EXIT and WINDOW are for the scripts that source this one.
# shellcheck disable=SC2034
PROGRAM_PID="" PROGRAM_EXIT="" WINDOW=""

StartProgram() {
  "$@" &
  PROGRAM_PID=$!
  PROGRAM_EXIT=""
}

FindWindow() {
  WINDOW=""
  for _ in $(seq 1 $(($2 * 10))); do
    WINDOW=$(xwininfo -name "$1" 2>/dev/null | awk '/Window id:/ { print $4 }') || :
    [ -n "$WINDOW" ] && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

AwaitExit() {
  [ -n "$PROGRAM_PID" ] || return 0
  for _ in $(seq 1 $(($1 * 10))); do
    kill -0 "$PROGRAM_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$PROGRAM_PID" 2>/dev/null && return 1
  PROGRAM_EXIT=0
  wait "$PROGRAM_PID" || PROGRAM_EXIT=$?
  PROGRAM_PID=""
  return 0
}

StopProgram() {
  [ -n "$PROGRAM_PID" ] || return 0
  kill "$PROGRAM_PID" 2>/dev/null || :
  AwaitExit 5 && return 0
  kill -KILL "$PROGRAM_PID" 2>/dev/null || :
  AwaitExit 5 || :
  return 0
}
