#!/usr/bin/env bash
# Runs every benchmark on a virtual display of its own and prints the
# figures: the cost of one frame's work, the frame rate against a bare loop,
# input to detection, start-up and memory, and the long soak.
# usage: tools/bench.sh BUILD_DIR   (a Release build; `make bench` makes one)
# QUORLIN_SOAK_SECONDS sets the soak's length (300 unless set).
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
soak_seconds=${QUORLIN_SOAK_SECONDS:-300}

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
echo "command: tools/bench.sh ${1}"

# A display of its own: Xvfb picks a free number and writes it to fd 4.
log=$(mktemp)
number_file=$(mktemp)
Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp -noreset 4>"$number_file" >"$log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$log" "$number_file"' EXIT
for _ in $(seq 1 100); do
  [ -s "$number_file" ] && break
  sleep 0.1
done
[ -s "$number_file" ] || { echo "Xvfb did not start:" >&2; cat "$log" >&2; exit 1; }
DISPLAY=":$(head -n1 "$number_file")"
export DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=x11
echo "display: $DISPLAY (Xvfb 1024x768x24, no window manager)"

section "one frame's work (Google Benchmark, time per frame)"
"$build/bench/frame_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.5

section "frame rate: the program against the bare loop, alternating"
"$build/bench/frame_rate_bench" "$build/bench/quorlin_probe" "$build/bench/bare_loop" 6 3

section "input to detection"
"$build/bench/input_latency_bench" "$build/bench/quorlin_probe" 300

section "start-up and memory"
"$build/bench/startup_bench" "$build/quorlin" 10

section "soak: ${soak_seconds} s of input, then Escape"
QUORLIN_SOAK_SECONDS=$soak_seconds "$build/tests/soak/soak_tests" \
  --gtest_filter='SoakTest.InputStormUnderAWindowManager*' --gtest_brief=1
