# The two commands: `make run` starts the tool, `make test` passes every test.
# Both install what is missing first (Debian packages).
.PHONY: run test build windows bench fuzz format

JOBS ?= $(shell nproc)

run:
	tools/install-deps.sh run
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target quorlin
	tools/run.sh build/dev/quorlin

# The Windows program comes first: the CI build's end-to-end tests run it
# under Wine beside the Linux program.
test: windows
	tools/install-deps.sh test
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	ctest --preset ci
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

build:
	tools/install-deps.sh build
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

# build/windows/quorlin.exe, cross-built with mingw-w64 and checked.
windows:
	tools/install-deps.sh windows
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)
	tests/wine/check-exe.sh build/windows/quorlin.exe res/quorlin.ico

# Every benchmark on a Release build, printed; docs/benchmarks.md has the
# figures of the last run and the machine they came from. BENCH picks some
# of tools/bench.sh's sections, e.g. `make bench BENCH="green first-frame"`.
BENCH_TARGETS = quorlin quorlin_probe bare_loop bare_sdl frame_bench frame_rate_bench \
  input_latency_bench startup_bench first_frame_bench green_onset_bench lost_click_bench \
  soak_tests
BENCH ?=
bench:
	tools/install-deps.sh bench
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQUORLIN_WERROR=ON -DQUORLIN_TESTS=ON -DQUORLIN_BENCH=ON
	cmake --build build/bench -j $(JOBS) --target $(BENCH_TARGETS)
	tools/bench.sh build/bench $(BENCH)

# The fuzz target for longer than the test command gives it (FUZZ_SECONDS).
FUZZ_SECONDS ?= 600
fuzz:
	tools/install-deps.sh test
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS) --target frame_fuzzer_build
	tests/fuzz/run_fuzzer.sh build/ci/tests/fuzz/clang/frame_fuzzer build/ci/tests/fuzz/corpus \
	  $(FUZZ_SECONDS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h' | grep -v '^draw/fonts/')
