# The two commands: `make run` starts the tool, `make test` passes every test.
# Both install what is missing first (Debian packages).
.PHONY: run test build windows format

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

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h' | grep -v '^draw/fonts/')
