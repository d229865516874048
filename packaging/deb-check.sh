# shellcheck shell=bash disable=SC2154  # $root: set by the script that sources this
# Sourced by the two checks of an installed .deb (check-deb-fresh.sh and
# check-deb-arm64.sh), with $root the checkout: what they share around the
# root each installs into.
# - StartDebCheck WORK: a virtual display of the check's own as DISPLAY,
#   logged in WORK; the display and the program end with the check.
# - ReportDebCheck WHAT WORK SECONDS COLOURS WHERE: once StartProgram has
#   started the root (which logs to WORK/fresh.log), waits up to SECONDS for
#   the window to draw its square in one of COLOURS, for the root to end,
#   and says what happened as WHAT; fails unless it drew, the root said
#   "exit code 0" and WHERE (the root) reported no failure.

# shellcheck source=tools/virtual-display.sh
. "$root/tools/virtual-display.sh"
# shellcheck source=tools/program-window.sh
. "$root/tools/program-window.sh"
# shellcheck source=packaging/window-check.sh
. "$root/packaging/window-check.sh"

StartDebCheck() {
  trap 'StopProgram; StopVirtualDisplay' EXIT
  StartVirtualDisplay "$1/xvfb.log" || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=$VIRTUAL_DISPLAY
}

ReportDebCheck() {
  local what=$1 work=$2 wait=$3 colours=$4 where=$5 watched code
  WatchWindow "$work/window.log" "$work/window.png" "$wait" "$colours"
  watched=$?
  cat "$work/window.log"
  # Purging and the search for what is left take a while too.
  while ! AwaitExit 600; do :; done
  code=$PROGRAM_EXIT
  [ $watched = 0 ] || { echo "$what: the installed program did not draw" >&2; exit 1; }
  grep -qx 'exit code 0' "$work/fresh.log" || { echo "$what: no exit code 0" >&2; exit 1; }
  [ "$code" = 0 ] || { echo "$what: the $where reported a failure" >&2; exit 1; }
  echo "$what: installed, drew, ended with exit code 0 and purged; its window: $work/window.png"
}
