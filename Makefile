# Every target sets up what it needs first, so a fresh clone needs nothing but these commands.
BUILD_DIR    ?= build
SANITIZE_DIR ?= build-sanitize
JOBS         ?= 2
GENERATOR    := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all setup build run test sanitize bench clean

all: build

setup:
	@scripts/setup

build: setup
	cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Converts FILE (or a sample clip made here) to ./frames; ARGS are more quenzar options.
run: build
	@scripts/run $(BUILD_DIR) $(FILE) -- $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest -j $(JOBS) --output-on-failure

sanitize: setup
	cmake -S . -B $(SANITIZE_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DQUENZAR_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest -j $(JOBS) --output-on-failure

bench: setup
	bench/run

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
