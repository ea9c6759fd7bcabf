# The two commands a newcomer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test build bootstrap bench clean

bootstrap:
	@scripts/bootstrap

# `make run` builds only the game and its content; `make bench` builds the benchmarks too.
build: bootstrap
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target velloran

run: build
	scripts/run-game $(ARGS)

test: bootstrap
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: bootstrap
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	scripts/run-bench

clean:
	rm -rf build
