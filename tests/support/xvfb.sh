#!/usr/bin/env bash
# Starts or stops the virtual X display that the display tests share.
# usage: xvfb.sh start|stop :N
set -u
verb=$1 display=$2
num=${display#:}
pidfile=/tmp/quorlin-xvfb-$num.pid
case $verb in
start)
  if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then
    kill "$(cat "$pidfile")" 2>/dev/null; sleep 0.5
  fi
  rm -f "/tmp/.X$num-lock" "/tmp/.X11-unix/X$num"
  setsid Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset </dev/null >/tmp/quorlin-xvfb-$num.log 2>&1 &
  echo $! >"$pidfile"
  for _ in $(seq 1 100); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && exit 0
    sleep 0.1
  done
  echo "Xvfb $display did not come up:" >&2; cat /tmp/quorlin-xvfb-$num.log >&2
  exit 1 ;;
stop)
  [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
  rm -f "$pidfile"
  exit 0 ;;
esac
exit 2
