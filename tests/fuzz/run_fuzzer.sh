#!/usr/bin/env bash
# Runs a libFuzzer target on a corpus that grows from run to run, for a
# bounded time or number of sequences, in one process or in several at once,
# and prints how many sequences were executed. A crash leaves its input in
# artifacts/ beside the corpus, the output of each process is kept in logs/.
# usage: run_fuzzer.sh FUZZER CORPUS_DIR SECONDS [PROCESSES [SEQUENCES]]
#   PROCESSES  how many at once (default 1: this one, output on the terminal)
#   SEQUENCES  stop after about that many in all (default 0: SECONDS decides)
set -euo pipefail
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
fuzzer=$1 corpus=$2 seconds=$3 processes=${4:-1} sequences=${5:-0}
mkdir -p "$corpus"
base=$(cd "$(dirname "$corpus")" && pwd)
mkdir -p "$base/artifacts" "$base/logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
options=(-max_total_time="$seconds" -max_len=2048 -timeout=20 -rss_limit_mb=2048
  -print_final_stats=1 -artifact_prefix="$base/artifacts/")
# Each process runs its share; the corpus is read again by each at its start.
[ "$sequences" -gt 0 ] && options+=(-runs=$(((sequences + processes - 1) / processes)))

start=$(date +%s.%N)
status=0
if [ "$processes" -le 1 ]; then
  log=$base/logs/fuzz-single.log
  "$fuzzer" "${options[@]}" "$corpus" 2>&1 | tee "$log" || status=$?
  logs=("$log")
else
  rm -f "$base"/logs/fuzz-*.log
  # libFuzzer's jobs write fuzz-<job>.log into the working directory.
  fuzzer=$(realpath "$fuzzer")
  corpus=$(realpath "$corpus")
  (cd "$base/logs" && "$fuzzer" "${options[@]}" -jobs="$processes" -workers="$processes" \
    "$corpus") || status=$?
  # Each job's log is copied to the terminal as the job ends.
  logs=("$base"/logs/fuzz-*.log)
fi
cat "${logs[@]}" | awk -v start="$start" -v end="$(date +%s.%N)" -v processes="$processes" \
  -v corpus="$corpus" -v inputs="$(find "$corpus" -type f | wc -l)" '
  /^stat::number_of_executed_units:/ { n += $2 }
  END {
    s = end - start
    printf "sequences executed: %d in %.0f s by %d processes (%.0f per second); corpus %s, %d inputs\n",
      n, s, processes, n / s, corpus, inputs
  }'
exit "$status"
