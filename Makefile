# The two commands: `make run` starts the tool, `make test` passes every test.
# Both install what is missing first (Debian packages).
.PHONY: run test build format

JOBS ?= $(shell nproc)

run:
	tools/install-deps.sh run
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target quorlin
	tools/run.sh build/dev/quorlin

test:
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

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h' | grep -v '^draw/fonts/')
