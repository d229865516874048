#!/usr/bin/env bash
# Starts or stops the virtual X display that the display tests share.
# usage: xvfb.sh start|stop :N
set -u
verb=$1 display=$2
num=${display#:}
pidfile=/tmp/quorlin-xvfb-$num.pid
lock=/tmp/.X$num-lock
case $verb in
start)
  # Our own server from an earlier run is replaced; anybody else's is not
  # touched: the tests then fail with a clear message instead.
  if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then
    kill "$(cat "$pidfile")" 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$(cat "$pidfile")" 2>/dev/null || break; sleep 0.1; done
  fi
  if [ -f "$lock" ]; then
    owner=$(tr -d ' ' <"$lock" 2>/dev/null)
    if [ -n "$owner" ] && kill -0 "$owner" 2>/dev/null; then
      echo "display $display is in use by process $owner; configure another with -DQUORLIN_TEST_DISPLAY" >&2
      exit 1
    fi
    rm -f "$lock" "/tmp/.X11-unix/X$num"  # left behind by a server that died
  fi
  setsid Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset </dev/null >/tmp/quorlin-xvfb-$num.log 2>&1 &
  echo $! >"$pidfile"
  for _ in $(seq 1 100); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && exit 0
    sleep 0.1
  done
  echo "Xvfb $display did not come up:" >&2
  cat /tmp/quorlin-xvfb-$num.log >&2
  exit 1 ;;
stop)
  [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
  rm -f "$pidfile"
  exit 0 ;;
esac
exit 2
