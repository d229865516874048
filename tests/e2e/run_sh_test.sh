#!/usr/bin/env bash
# The README's run command, tools/run.sh, as a newcomer meets it.
#   headless: no display; it must say so, leave a PNG screenshot of the
#             window showing the square, and end the tool with exit code 0.
#   display:  a display exists; the tool runs in the foreground, says nothing
#             of its own and passes the tool's exit code (Escape: 0) through.
# usage: run_sh_test.sh headless|display path/to/run.sh path/to/quorlin outdir
set -u
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
mode=$1 run=$2 tool=$3 out=$4
title="OpenGL - Quorlin 1.0    Velmardi"
rm -rf "$out"
mkdir -p "$out"
fail() {
  echo "FAIL: $*"
  echo "--- run.sh output:"
  cat "$out/run.log" 2>/dev/null
  exit 1
}

case $mode in
headless)
  shot=$out/screenshot.png
  env -u DISPLAY QUORLIN_SCREENSHOT="$shot" "$run" "$tool" >"$out/run.log" 2>&1
  code=$?
  [ "$code" -eq 0 ] || fail "run.sh exited with $code"
  head -n1 "$out/run.log" | grep -q "^No display here" || fail "no one-line notice first"
  grep -qxF "Screenshot of its window: $shot" "$out/run.log" || fail "screenshot path not printed"
  grep -q "did not end on Escape" "$out/run.log" && fail "the tool did not end on Escape"
  grep -qxF "Quorlin ended with exit code 0." "$out/run.log" || fail "exit code not reported"
  [ -f "$shot" ] || fail "no file at $shot"
  [ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "not a PNG"
  size=$(identify -format '%wx%h' "$shot") || fail "unreadable PNG"
  [ "$size" = "640x480" ] || fail "screenshot is $size, not the 640x480 client"
  # A few seconds in, the first wait is over: the square is green.
  centre=$(convert "$shot" -format '%[fx:int(255*p{320,240}.r)],%[fx:int(255*p{320,240}.g)],%[fx:int(255*p{320,240}.b)]' info:)
  [ "$centre" = "0,255,0" ] || fail "centre of the screenshot is $centre, not green"
  ;;
display)
  # A display of its own, as tools/run.sh takes one.
  # shellcheck source=tools/virtual-display.sh
  . "$(dirname "$run")/virtual-display.sh"
  # shellcheck source=tools/program-window.sh
  . "$(dirname "$run")/program-window.sh"
  trap 'StopProgram; StopVirtualDisplay' EXIT
  StartVirtualDisplay "$out/xvfb.log" || fail "Xvfb did not start"
  export DISPLAY=$VIRTUAL_DISPLAY
  export LIBGL_ALWAYS_SOFTWARE=1
  StartProgram env QUORLIN_SCREENSHOT="$out/screenshot.png" "$run" "$tool" >"$out/run.log" 2>&1
  FindWindow "$title" 20 || fail "no window on the display"
  xdotool windowfocus --sync "$WINDOW" key Escape
  AwaitExit 10 || fail "the tool did not end on Escape"
  [ "$PROGRAM_EXIT" -eq 0 ] || fail "run.sh exited with $PROGRAM_EXIT"
  grep -q "^No display here" "$out/run.log" && fail "run.sh took the headless path"
  ;;
*)
  echo "usage: $0 headless|display run.sh quorlin outdir" >&2
  exit 2
  ;;
esac
echo "run.sh $mode: ok"
