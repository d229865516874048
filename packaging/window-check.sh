# shellcheck shell=bash
# Sourced by the package checks, after tools/program-window.sh: WatchWindow
# LOG SHOT SECONDS [COLOURS] waits up to SECONDS for the program's window on
# $DISPLAY (while the program started with StartProgram runs), keeps a
# screenshot of it as SHOT once it shows the square in one of COLOURS (red,
# the first trial's wait, unless told; green is its response phase), and
# ends the program with Escape. Returns 0 when all of that happened; says
# what did not into LOG otherwise.
quorlin_title="OpenGL - Quorlin 1.0    Velmardi"

# SquarePixels PNG COLOURS: how many pixels are pure red or pure green, of
# the colours named.
SquarePixels() {
  local hex=""
  case " $2 " in *" red "*) hex="$hex|#FF0000" ;; esac
  case " $2 " in *" green "*) hex="$hex|#00FF00" ;; esac
  convert "$1" -format %c histogram:info:- 2>/dev/null |
    awk -v want="${hex#|}" '$0 ~ want { sub(":", "", $1); n += $1 } END { print n + 0 }'
}

WatchWindow() {
  local log=$1 shot=$2 wait=$3 colours=${4:-red} square=0
  if ! FindWindow "$quorlin_title" "$wait"; then
    if kill -0 "$PROGRAM_PID" 2>/dev/null; then
      echo "its window did not appear in ${wait} s" >>"$log"
    else
      echo "it ended before its window appeared" >>"$log"
    fi
    return 1
  fi
  # The first trial's square is red for two seconds from the start.
  for _ in $(seq 1 50); do
    import -window "$WINDOW" "$shot" 2>/dev/null && square=$(SquarePixels "$shot" "$colours")
    [ "$square" -ge 4000 ] && break
    sleep 0.1
  done
  echo "window $WINDOW: $(identify -format '%wx%h' "$shot" 2>/dev/null), $square ${colours// / or } pixels" >>"$log"
  xdotool windowfocus --sync "$WINDOW" key Escape 2>/dev/null || xdotool key --window "$WINDOW" Escape
  [ "$square" -ge 4000 ] || { echo "it did not draw its square (${colours// / or })" >>"$log"; return 1; }
  return 0
}
