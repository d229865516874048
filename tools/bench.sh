#!/usr/bin/env bash
# Runs the benchmarks on a virtual display of its own and prints the
# figures: the cost of one frame's work, the frame rate against a bare loop,
# input to detection, the green-onset lag, lost clicks, start-up beside a
# plain SDL2 program with and without a window manager, full screen and
# back with and without one, start-up and memory, and the long soak.
# usage: tools/bench.sh BUILD_DIR [SECTION...]   (a Release build; `make bench`
#        makes one). SECTIONs, all unless named: frame rate input green clicks
#        first-frame fullscreen count memory soak.
# QUORLIN_SOAK_SECONDS sets the soak's length (300 unless set);
# QUORLIN_BENCH_JOYSTICK_START_MS the slow joystick start that the second
# green-onset run simulates (150 unless set).
set -euo pipefail
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
build=$(cd "${1:?usage: $0 BUILD_DIR [SECTION...]}" && pwd)
shift
sections=${*:-frame rate input green clicks first-frame fullscreen count memory soak}
for s in $sections; do
  case $s in
  frame | rate | input | green | clicks | first-frame | fullscreen | count | memory | soak) ;;
  *) echo "$0: no section $s" >&2; exit 2 ;;
  esac
done
soak_seconds=${QUORLIN_SOAK_SECONDS:-300}
slow_joystick_ms=${QUORLIN_BENCH_JOYSTICK_START_MS:-150}
wanted() { case " $sections " in *" $1 "*) return 0 ;; *) return 1 ;; esac; }

section() { printf '\n== %s\n' "$1"; }

section "machine"
echo "processors: $(nproc)"
echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "mesa: $(dpkg-query -W -f='${Version}' libgl1-mesa-dri 2>/dev/null || echo unknown)"
echo "sdl: $(dpkg-query -W -f='${Version}' libsdl2-2.0-0 2>/dev/null || echo unknown)"
echo "xvfb: $(dpkg-query -W -f='${Version}' xvfb 2>/dev/null || echo unknown)"
echo "kernel: $(uname -r)"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "build: $(grep -m1 '^CMAKE_BUILD_TYPE' "$build/CMakeCache.txt" | cut -d= -f2)"
echo "command: tools/bench.sh $build $sections"
echo "commit: $(git -C "$(dirname "$0")" describe --always --dirty 2>/dev/null || echo unknown)"

# A display of its own, on a number that Xvfb picks itself.
log=$(mktemp)
# shellcheck source=tools/virtual-display.sh
. "$(dirname "$0")/virtual-display.sh"
trap 'StopVirtualDisplay; rm -f "$log"' EXIT
StartVirtualDisplay "$log" || { echo "Xvfb did not start:" >&2; cat "$log" >&2; exit 1; }
export DISPLAY=$VIRTUAL_DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=x11
echo "display: $DISPLAY (Xvfb 1024x768x24, no window manager)"

if wanted frame; then
  section "one frame's work (Google Benchmark, time per frame)"
  "$build/bench/frame_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.5
fi

if wanted rate; then
  section "frame rate: the program against the bare loop, alternating"
  "$build/bench/frame_rate_bench" "$build/bench/quorlin_probe" "$build/bench/bare_loop" 6 3
fi

if wanted input; then
  section "input to detection"
  "$build/bench/input_latency_bench" "$build/bench/quorlin_probe" 300
fi

if wanted green; then
  section "green-onset lag, the joystick's start as it is"
  "$build/bench/green_onset_bench" "$build/bench/quorlin_probe" 40 50
  section "green-onset lag, the joystick's start made ${slow_joystick_ms} ms slow"
  QUORLIN_PROBE_JOYSTICK_START_MS=$slow_joystick_ms \
    "$build/bench/green_onset_bench" "$build/bench/quorlin_probe" 40 50
fi

if wanted clicks; then
  section "lost clicks (press and release delivered together)"
  "$build/bench/lost_click_bench" "$build/bench/quorlin_probe" 300
fi

if wanted first-frame; then
  section "start-up to the first red frame, no window manager"
  "$build/bench/first_frame_bench" "no window manager" 20 \
    "quorlin=$build/quorlin" "bare_sdl=$build/bench/bare_sdl"
  section "start-up to the first red frame, under openbox"
  StartWindowManager "$log" || { echo "openbox did not start:" >&2; cat "$log" >&2; exit 1; }
  "$build/bench/first_frame_bench" "under openbox" 20 \
    "quorlin=$build/quorlin" "bare_sdl=$build/bench/bare_sdl"
  StopWindowManager
fi

if wanted fullscreen; then
  # Xvfb offers no 640 x 480 mode: the popup covers the top-left. The other
  # desktops are run by hand (docs/benchmarks.md says how).
  section "full screen and back, no window manager"
  "$build/bench/fullscreen_switch_bench" "no window manager" 5 "$build/quorlin"
  section "full screen and back, under openbox"
  StartWindowManager "$log" || { echo "openbox did not start:" >&2; cat "$log" >&2; exit 1; }
  "$build/bench/fullscreen_switch_bench" "under openbox" 5 "$build/quorlin"
  StopWindowManager
fi

if wanted count; then
  # Each desktop on a display of its own; those that cannot run here (Xorg
  # and Weston need root, Mutter and KWin their packages) say why.
  section "the frame count's pacing and input to screen, per desktop"
  "$build/bench/frame_count_bench" "$build/bench/quorlin_probe" "$build/bench/bare_input" 4 10 \
    xvfb xorg xorg-openbox weston mutter kwin
fi

if wanted memory; then
  section "start-up and memory"
  "$build/bench/startup_bench" "$build/quorlin" 10
fi

if wanted soak; then
  section "soak: ${soak_seconds} s of input, then Escape"
  QUORLIN_SOAK_SECONDS=$soak_seconds "$build/tests/soak/soak_tests" \
    --gtest_filter='SoakTest.InputStormUnderAWindowManager*' --gtest_brief=1
fi
