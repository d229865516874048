# Sourced: start_own_display LOG starts an Xvfb of its own and sets
# OWN_DISPLAY (":N") and OWN_DISPLAY_PID; it returns 1 when none starts.
#
# The number is scattered rather than the lowest free one (a server just
# ending on that number could still remove the new one's socket), and taken
# only once its lock file names the new server. No reset when the last client
# leaves: a check of the display must not end a program's connection.
start_own_display() {
  local log=$1 n pid
  OWN_DISPLAY="" OWN_DISPLAY_PID=""
  for _ in $(seq 1 20); do
    n=$((100 + RANDOM % 800))
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >>"$log" 2>&1 &
    pid=$!
    for _ in $(seq 1 150); do
      # The lock file appears only once the server is up: not yet is no error.
      if [ "$({ tr -d ' ' <"/tmp/.X$n-lock"; } 2>/dev/null)" = "$pid" ] &&
        DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        OWN_DISPLAY=":$n" OWN_DISPLAY_PID=$pid
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  return 1
}
