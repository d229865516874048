#!/usr/bin/env bash
# Runs a libFuzzer target for a bounded time on a corpus that grows from run
# to run; a crash leaves its input in the corpus's parent directory.
# usage: run_fuzzer.sh FUZZER CORPUS_DIR SECONDS [libFuzzer options...]
set -eu
fuzzer=$1 corpus=$2 seconds=$3
shift 3
mkdir -p "$corpus"
artifacts=$(dirname "$corpus")/artifacts/
mkdir -p "$artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$fuzzer" -max_total_time="$seconds" -max_len=2048 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$artifacts" "$@" "$corpus"
