# The two commands: `make run` starts the tool, `make test` passes every test.
# Both install what is missing first (Debian packages).
.PHONY: run program test check build windows bench fuzz format package package-check screenshots

JOBS ?= $(shell nproc)
# Read from project(VERSION), where it is defined.
VERSION := $(shell sed -n 's/^project.quorlin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

run: program
	tools/run.sh build/dev/quorlin

# The program alone in build/dev, with what running it needs.
program:
	tools/install-deps.sh run
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target quorlin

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
	tools/install-deps.sh package
	packaging/make-dist.sh
	packaging/lint-deb.sh dist/quorlin_$(VERSION)_amd64.deb

# The quick loop while developing: the CI build and its tests, without the
# Windows program and its checks under Wine, the sanitizer build and the
# packages (`make test` runs all of those).
check:
	tools/install-deps.sh check
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	ctest --preset ci --label-exclude windows
	@echo "make check: the Windows checks (ctest label windows), the sanitizer build and the packages are left to make test"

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
	packaging/check-exe-resources.sh build/windows/quorlin.exe $(VERSION)

# Every benchmark on a Release build, printed; docs/benchmarks.md has the
# figures of the last run and the machine they came from. BENCH picks some
# of tools/bench.sh's sections, e.g. `make bench BENCH="green first-frame"`.
BENCH_TARGETS = quorlin quorlin_probe bare_loop bare_sdl frame_bench frame_rate_bench \
  input_latency_bench startup_bench first_frame_bench green_onset_bench lost_click_bench \
  fullscreen_switch_bench frame_count_bench bare_input soak_tests
BENCH ?=
bench:
	tools/install-deps.sh bench
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQUORLIN_WERROR=ON -DQUORLIN_TESTS=ON -DQUORLIN_BENCH=ON
	cmake --build build/bench -j $(JOBS) --target $(BENCH_TARGETS)
	tools/bench.sh build/bench $(BENCH)

# The fuzz targets, the frames' and then the event pump's, each on every core
# for FUZZ_SECONDS, or until FUZZ_SEQUENCES sequences in all when that is
# set; each prints how many it executed. The corpora (FUZZ_CORPUS,
# FUZZ_EVENT_CORPUS) are kept from run to run: no configure or build touches
# them. A crash leaves its input in artifacts/ beside its corpus.
FUZZ_SECONDS ?= 600
FUZZ_SEQUENCES ?= 0
FUZZ_PROCESSES ?= $(shell nproc)
FUZZ_CORPUS ?= build/fuzz/corpus
FUZZ_EVENT_CORPUS ?= build/fuzz/events/corpus
fuzz:
	tools/install-deps.sh check
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS) --target frame_fuzzer_build
	tests/fuzz/run_fuzzer.sh build/ci/tests/fuzz/clang/frame_fuzzer $(FUZZ_CORPUS) \
	  $(FUZZ_SECONDS) $(FUZZ_PROCESSES) $(FUZZ_SEQUENCES)
	tests/fuzz/run_fuzzer.sh build/ci/tests/fuzz/clang/event_fuzzer $(FUZZ_EVENT_CORPUS) \
	  $(FUZZ_SECONDS) $(FUZZ_PROCESSES) $(FUZZ_SEQUENCES)

# The files that the format check reads: tracked and untracked, not ignored.
format:
	tools/install-deps.sh format
	git ls-files -co --exclude-standard -z -- '*.cpp' '*.h' | grep -zv '^draw/fonts/' | xargs -0 -r clang-format -i

# dist/: the Debian packages for amd64 and arm64, the Windows installer and
# portable zip, the source tarball and their SHA256SUMS (packaging/make-dist.sh
# lists them). The arm64 package is cross-built: this adds arm64 to apt's
# architectures (tools/install-deps.sh arm64), as no other target does.
package: windows
	tools/install-deps.sh package
	tools/install-deps.sh arm64
	packaging/make-dist.sh --arm64
	packaging/lint-deb.sh dist/quorlin_$(VERSION)_amd64.deb
	packaging/lint-deb.sh dist/quorlin_$(VERSION)_arm64.deb

# The packages as users meet them, too slow for every test run (needs root
# and the network): two more builds in fresh clones give the same bytes as
# each other; the .deb installed with apt into a brand-new Debian 12 root,
# run, ended with Escape and purged, and the arm64 .deb the same in an arm64
# root under qemu; the installer run silently under Wine, the installed
# program run and ended, and everything uninstalled.
package-check: package
	tools/install-deps.sh package-check
	packaging/check-reproducible.sh
	packaging/check-deb-fresh.sh dist/quorlin_$(VERSION)_amd64.deb
	packaging/check-deb-arm64.sh dist/quorlin_$(VERSION)_arm64.deb
	packaging/check-installer-wine.sh dist/quorlin-$(VERSION)-win64.exe

# docs/screenshots/: the README's and the metadata's pictures, taken from the
# real program on a virtual display.
screenshots: program
	tools/screenshots.sh build/dev/quorlin docs/screenshots
