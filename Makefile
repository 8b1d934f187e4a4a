# Every target sets up what it needs first, so a fresh clone needs nothing but these commands.
BUILD_DIR    ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR     ?= build-fuzz
TSAN_DIR     ?= build-tsan
FUZZ_SECONDS ?= 60
FUZZ_TIMEOUT ?= 60
JOBS         ?= 2
PREFIX       ?= /usr/local
GENERATOR    := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all setup build run test sanitize tsan fuzz bench install uninstall deb clean

all: build

setup:
	@scripts/setup

CONFIGURE = cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup
	$(CONFIGURE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Converts FILE (or a sample clip made here) to ./frames; ARGS are more quenzar options. Builds
# only the program and the sample maker, not the test suite.
run: setup
	$(CONFIGURE)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quenzar make_clip
	@scripts/run $(BUILD_DIR) "$(FILE)" -- $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest -j $(JOBS) --output-on-failure

sanitize: setup
	cmake -S . -B $(SANITIZE_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DQUENZAR_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest -j $(JOBS) --output-on-failure

# Under ThreadSanitizer: the media tests (the video device decodes ahead on a worker thread), the
# kernel's files from several threads, and whole exports (frame files are written on workers).
tsan: setup
	cmake -S . -B $(TSAN_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENZAR_TSAN=ON
	cmake --build $(TSAN_DIR) -j $(JOBS) --target mci_tests kernel_tests shell_tests export_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
		$(TSAN_DIR)/tests/platform/mci/mci_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
		$(TSAN_DIR)/tests/platform/kernel/kernel_tests --gtest_filter='FilesThreads.*:Session.*'
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
		$(TSAN_DIR)/tests/app/shell/shell_tests --gtest_filter='ExportRun.*'
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
		$(TSAN_DIR)/tests/app/export/export_tests --gtest_filter='BackgroundWriterTest.*:FrameWriteQueueTest.*'

# libFuzzer targets with AddressSanitizer and UndefinedBehaviorSanitizer, each run for
# FUZZ_SECONDS; fails when one finds a crash, a leak or an input slower than FUZZ_TIMEOUT.
fuzz: setup
	cmake -S . -B $(FUZZ_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
		-DQUENZAR_SANITIZE=ON -DQUENZAR_FUZZ=ON -DQUENZAR_TESTS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	tests/fuzz/run $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TIMEOUT)

bench: setup
	bench/run

# The program, its desktop entry, icons, manual page and bash completion under PREFIX, inside
# DESTDIR when that is set. Builds only what is installed, not the test suite.
install: setup
	$(CONFIGURE)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quenzar install_files
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip

# Removes what the last install from this build put in place (give it the same DESTDIR).
uninstall:
	DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(BUILD_DIR)/install_manifest.txt -P packaging/uninstall.cmake

# The Debian package, in BUILD_DIR, checked by lintian (notes that stay are explained in the README).
deb: setup
	$(CONFIGURE)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quenzar install_files
	rm -f $(BUILD_DIR)/quenzar_*.deb
	cd $(BUILD_DIR) && cpack -G DEB
	lintian --fail-on error,warning $(BUILD_DIR)/quenzar_*.deb

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(TSAN_DIR)
