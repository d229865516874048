#!/usr/bin/env bash
# The shell side of getting a display: tools/virtual-display.sh and the
# shared display's fixture and launcher (tests/support/shared_display.sh).
#   - displays started at once get numbers of their own and answer; extra
#     arguments reach the server; a stop ends it and its window manager;
#   - the fixture records a live server, and a second start ends the first;
#   - the launcher runs a command with the recorded DISPLAY, lists tests
#     with no display at all, and refuses a missing record, a record whose
#     server is gone and one whose process is not the recorded one.
# usage: test_display_scripts.sh
set -u
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
shared=$here/shared_display.sh
work=$(mktemp -d)
# shellcheck source=tools/virtual-display.sh
. "$here/../../tools/virtual-display.sh"
others=""
cleanup() {
  StopVirtualDisplay
  for p in $others; do EndProcess "$p"; done
  "$shared" stop "$work/record" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
passes=0 failures=0
Check() { # Check WHAT COMMAND...: COMMAND succeeds
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
    passes=$((passes + 1))
  else
    echo "FAIL: $what"
    failures=$((failures + 1))
  fi
}
Gone() { ! Running "$1"; }
Answers() { DISPLAY=$1 xdpyinfo >/dev/null 2>&1; }

# Three at once, each on its own number.
pids="" names=""
for i in 1 2 3; do
  (StartVirtualDisplay "$work/xvfb$i.log" && echo "$VIRTUAL_DISPLAY $VIRTUAL_DISPLAY_PID" >"$work/started$i") &
  pids="$pids $!"
done
# shellcheck disable=SC2086
wait $pids
for i in 1 2 3; do
  read -r name pid 2>/dev/null <"$work/started$i" || name="" pid=""
  names="$names $name" others="$others $pid"
done
Check "three displays started at once: $names" [ "$(wc -w <<<"$names")" = 3 ]
Check "each on a number of its own" [ "$(tr ' ' '\n' <<<"$names" | grep . | sort -u | wc -l)" = 3 ]
for name in $names; do Check "$name answers" Answers "$name"; done

StartVirtualDisplay "$work/own.log" -screen 0 800x600x24 -extension GLX
Check "extra arguments reach the server" \
  bash -c "DISPLAY=$VIRTUAL_DISPLAY xdpyinfo | grep -q 'dimensions: *800x600 pixels'"
Check "GLX taken away" bash -c "! DISPLAY=$VIRTUAL_DISPLAY xdpyinfo -queryExtensions | grep -q GLX"
StartWindowManager "$work/own.log"
wm=$WINDOW_MANAGER_PID server=$VIRTUAL_DISPLAY_PID name=$VIRTUAL_DISPLAY
Check "the window manager's check window is on the root" \
  bash -c "DISPLAY=$name xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"
StopVirtualDisplay
Check "a stop ends the window manager" Gone "$wm"
Check "a stop ends the server" Gone "$server"
# Another run may take the freed number at once: what must be gone is this
# server's hold on it (its lock file naming its process).
Check "a stop frees $name" bash -c "! grep -qw $server /tmp/.X${name#:}-lock 2>/dev/null"
Check "a second stop is no error" StopVirtualDisplay

# The fixture and the launcher.
record=$work/record
# The launched shell expands $DISPLAY and $1, not this one.
# shellcheck disable=SC2016
ShowsDisplay() { [ "$("$shared" run "$record" sh -c 'echo "$DISPLAY"' 2>/dev/null)" = "$1" ]; }
Refuses() { # Refuses MESSAGE: the launcher fails with MESSAGE and runs nothing
  local out
  out=$("$shared" run "$record" sh -c 'echo ran' 2>&1) && return 1
  [[ $out == *"$1"* && $out != *ran* ]]
}
# shellcheck disable=SC2016
Lists() { [ "$("$shared" run "$record" sh -c 'echo "${DISPLAY-none} $1"' - --gtest_list_tests)" = "none --gtest_list_tests" ]; }
Check "listing tests needs no record" Lists
Check "no record: refused" Refuses "is missing"
"$shared" start "$record" >/dev/null
read -r first first_pid _ 2>/dev/null <"$record" || first="" first_pid=""
Check "the fixture's server answers on $first" Answers "$first"
Check "the launcher gives it as DISPLAY" ShowsDisplay "$first"
Check "listing tests needs no display" Lists
"$shared" start "$record" >/dev/null
read -r second _ 2>/dev/null <"$record" || second=""
Check "a second start ends the first server" Gone "$first_pid"
Check "and records the new one" ShowsDisplay "$second"
cp "$record" "$work/live"
"$shared" stop "$record"
Check "stop removes the record" [ ! -e "$record" ]
cp "$work/live" "$record"
Check "a record of a server that is gone: refused" Refuses "is gone"
sleep 60 &
others="$others $!"
echo "$second $! 1" >"$record"
Check "a record whose process is not the recorded one: refused" Refuses "is gone"
"$shared" stop "$record"
Check "a stop leaves a process it did not start" kill -0 $!

echo "$passes passed, $failures failed"
[ $failures = 0 ]
