# The two commands of the README: `make run` and `make test`.
BUILD_RUN   := build/release
BUILD_TEST  := build/test
BUILD_BENCH := build/bench
BUILD_FUZZ  := build/fuzz
JOBS        ?= $(shell nproc)

.PHONY: setup run build test bench clean

setup:
	@./scripts/setup

build: setup
	cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARNOTE_TESTS=OFF
	cmake --build $(BUILD_RUN) -j $(JOBS)

run: build
	./$(BUILD_RUN)/app/zarnote $(ARGS)

test: setup
	./scripts/check-layers
	cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZARNOTE_SANITIZE=ON
	cmake --build $(BUILD_TEST) -j $(JOBS)
	ctest --test-dir $(BUILD_TEST) --output-on-failure -j $(JOBS)
	JOBS=$(JOBS) ./scripts/fuzz-rtf $(BUILD_FUZZ)

bench: setup
	cmake -S . -B $(BUILD_BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARNOTE_TESTS=OFF -DZARNOTE_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	./scripts/bench $(BUILD_BENCH)

clean:
	rm -rf build
