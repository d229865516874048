# shellcheck shell=bash
# Sourced: a virtual X display of one's own, and a window manager on it.
#
# StartVirtualDisplay [--resetting] [--detached] LOG [XVFB_ARGUMENT...]
#   Starts Xvfb (1024x768x24, no TCP) on a display number that it picks
#   itself (-displayfd), waits until it answers and sets VIRTUAL_DISPLAY
#   (":N") and VIRTUAL_DISPLAY_PID. Returns 1 when none starts; LOG says why.
#   The arguments after LOG go to Xvfb after those (a later "-screen 0 ..."
#   wins; "-extension GLX" takes GLX away).
#   --resetting  the server resets whenever its last client leaves (no
#                -noreset). It is taken as ready once it has written its
#                number: a connection made only to ask would end in a reset.
#   --detached   the server in a session of its own, to outlive the caller.
# StartWindowManager LOG
#   openbox on VIRTUAL_DISPLAY with a home of its own; waits until it has set
#   its check window on the root and then mapped a window of the script's own,
#   and sets WINDOW_MANAGER_PID.
# StopVirtualDisplay
#   Ends the window manager and the server, waits until they are gone and
#   removes what they used. Nothing to end is no error: a trap may call it
#   at any time, also in a script that did not start the server itself but
#   set VIRTUAL_DISPLAY_PID.
# EndProcess PID
#   Ends PID (TERM, then KILL after five seconds) and waits until it is gone.
# Every function works under set -eu as well as without it.
VIRTUAL_DISPLAY="" VIRTUAL_DISPLAY_PID="" WINDOW_MANAGER_PID=""
g_windowManagerHome=""

StartVirtualDisplay() {
  local reset=-noreset detach="" log number pid n=""
  while :; do
    case ${1:-} in
    --resetting) reset="" ;;
    --detached) detach=setsid ;;
    *) break ;;
    esac
    shift
  done
  log=${1:?usage: StartVirtualDisplay [--resetting] [--detached] LOG [XVFB_ARGUMENT...]}
  shift
  number=$(mktemp "${TMPDIR:-/tmp}/virtual-display.XXXXXX") || return 1
  # setsid execs Xvfb in place here (a script's background job leads no
  # process group), so the pid is the server's.
  $detach Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp $reset "$@" \
    3>"$number" </dev/null >>"$log" 2>&1 &
  pid=$!
  # The number comes with a newline once the server takes connections.
  for _ in $(seq 1 300); do
    IFS= read -r n 2>/dev/null <"$number" && break
    n=""
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number"
  if [ -z "$n" ]; then
    echo "Xvfb gave no display number" >>"$log"
    EndProcess "$pid"
    return 1
  fi
  if [ -n "$reset" ] && ! AnswersOn ":$n" "$pid"; then
    echo "Xvfb on :$n does not answer" >>"$log"
    EndProcess "$pid"
    return 1
  fi
  VIRTUAL_DISPLAY=:$n VIRTUAL_DISPLAY_PID=$pid
  return 0
}

# AnswersOn DISPLAY PID: a client gets through to DISPLAY within five
# seconds while PID runs.
AnswersOn() {
  for _ in $(seq 1 50); do
    DISPLAY=$1 xdpyinfo >/dev/null 2>&1 && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

StartWindowManager() {
  local log=${1:?usage: StartWindowManager LOG} out
  g_windowManagerHome=$(mktemp -d "${TMPDIR:-/tmp}/window-manager.XXXXXX") || return 1
  DISPLAY=$VIRTUAL_DISPLAY HOME=$g_windowManagerHome XDG_CONFIG_HOME=$g_windowManagerHome/.config \
    openbox --sm-disable </dev/null >>"$log" 2>&1 &
  WINDOW_MANAGER_PID=$!
  # The manager is up once it has put its check window on the root.
  for _ in $(seq 1 300); do
    out=$(DISPLAY=$VIRTUAL_DISPLAY xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) || :
    if [[ $out == *"window id"* ]]; then
      ManagerMapsAWindow "$log" && return 0
      StopWindowManager
      return 1
    fi
    kill -0 "$WINDOW_MANAGER_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "openbox did not put its check window on the root of $VIRTUAL_DISPLAY" >>"$log"
  StopWindowManager
  return 1
}

# ManagerMapsAWindow LOG: openbox announces itself before its event loop
# runs, and a window mapped meanwhile stays unmapped until some other event
# wakes it; it is ready once it has mapped a window of ours, which an empty
# change of a root property every tenth of a second nudges along (as the
# tests' harness does).
ManagerMapsAWindow() {
  local log=$1 title="quorlin probe $$" probe state
  DISPLAY=$VIRTUAL_DISPLAY xmessage -title "$title" -geometry +0+0 probe </dev/null >/dev/null 2>&1 &
  probe=$!
  for _ in $(seq 1 100); do
    state=$(DISPLAY=$VIRTUAL_DISPLAY xwininfo -name "$title" 2>/dev/null) || :
    if [[ $state == *"Map State: IsViewable"* ]]; then
      EndProcess "$probe"
      return 0
    fi
    DISPLAY=$VIRTUAL_DISPLAY xprop -root -f _QUORLIN_NUDGE 32c -set _QUORLIN_NUDGE 0 2>/dev/null || :
    sleep 0.1
  done
  EndProcess "$probe"
  echo "openbox announced itself on $VIRTUAL_DISPLAY but mapped no window within 10 s" >>"$log"
  return 1
}

StopWindowManager() {
  [ -n "$WINDOW_MANAGER_PID" ] && EndProcess "$WINDOW_MANAGER_PID"
  [ -n "$g_windowManagerHome" ] && rm -rf "$g_windowManagerHome"
  WINDOW_MANAGER_PID="" g_windowManagerHome=""
  return 0
}

StopVirtualDisplay() {
  StopWindowManager
  [ -n "$VIRTUAL_DISPLAY_PID" ] && EndProcess "$VIRTUAL_DISPLAY_PID"
  VIRTUAL_DISPLAY="" VIRTUAL_DISPLAY_PID=""
  return 0
}

EndProcess() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 1 100); do
    Running "$1" || break
    sleep 0.05
  done
  Running "$1" && kill -KILL "$1" 2>/dev/null
  # A child of this shell is reaped; any other process is already gone.
  wait "$1" 2>/dev/null || :
  return 0
}

# Running PID: PID runs; an ended process that its parent has not reaped yet
# (a zombie) is gone.
Running() {
  local stat
  read -r stat 2>/dev/null </proc/"$1"/stat || return 1
  stat=${stat##*) } # the state follows the command's name in brackets
  [ "${stat%% *}" != Z ]
}
