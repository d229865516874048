# Sourced by the package checks: WatchWindow PID LOG SHOT waits for the
# program's window on $DISPLAY (while PID lives), keeps a screenshot of it
# as SHOT once it shows the red square, and ends the program with Escape.
# Returns 0 when all of that happened; says what did not into LOG otherwise.
quorlin_title="OpenGL - Quorlin 1.0    Velmardi"

# RedPixels PNG: how many pixels are pure red.
RedPixels() {
  convert "$1" -format %c histogram:info:- 2>/dev/null |
    awk '/#FF0000/ { sub(":", "", $1); n += $1 } END { print n + 0 }'
}

WatchWindow() {
  local pid=$1 log=$2 shot=$3 wait=${4:-600} win="" red=0
  for _ in $(seq 1 $((wait * 10))); do
    win=$(xwininfo -name "$quorlin_title" 2>/dev/null | awk '/Window id:/ { print $4 }')
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "it ended before its window appeared" >>"$log"; return 1; }
    sleep 0.1
  done
  [ -n "$win" ] || { echo "its window did not appear in ${wait} s" >>"$log"; return 1; }
  # The first trial's square is red for two seconds from the start.
  for _ in $(seq 1 50); do
    import -window "$win" "$shot" 2>/dev/null && red=$(RedPixels "$shot")
    [ "$red" -ge 4000 ] && break
    sleep 0.1
  done
  echo "window $win: $(identify -format '%wx%h' "$shot" 2>/dev/null), $red red pixels" >>"$log"
  xdotool windowfocus --sync "$win" key Escape 2>/dev/null || xdotool key --window "$win" Escape
  [ "$red" -ge 4000 ] || { echo "it did not draw its red square" >>"$log"; return 1; }
  return 0
}
