# make demo: set up, build, run the demo.   make test: set up, build, run every test.
BUILD ?= build
NATIVE_BUILD ?= build-native
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

FUZZ_SECONDS ?= 30

.PHONY: all deps build build-native demo test test-default test-native memcheck sanitize tsan fuzz cross clean

all: build

deps:
	@sh tools/deps.sh base

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

build-native: deps
	cmake -S . -B $(NATIVE_BUILD) $(CMAKE_FLAGS) -DMEXSIG_NATIVE=ON
	cmake --build $(NATIVE_BUILD) -j $(JOBS)

demo: build
	cd demo && octave-cli --no-gui --norc --quiet --no-window-system \
		--eval "addpath('$(CURDIR)/$(BUILD)/mex'); mexsig_demo"

# Every test; the same suite again built with -O3 -march=native (the bits must not move); the
# Octave suites under valgrind and with the sanitizers; the threaded alignment under
# ThreadSanitizer; the fuzzers; the other architectures.
test: test-default test-native memcheck sanitize tsan fuzz cross

test-default: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --no-tests=error

test-native: build-native
	ctest --test-dir $(NATIVE_BUILD) -j $(JOBS) --output-on-failure --no-tests=error

memcheck: build
	sh tools/memcheck.sh $(BUILD)

sanitize: deps
	MEXSIG_JOBS=$(JOBS) sh tools/sanitize.sh

tsan: deps
	MEXSIG_JOBS=$(JOBS) sh tools/tsan.sh

fuzz: deps
	sh tools/fuzz.sh $(FUZZ_SECONDS)

cross: deps
	MEXSIG_JOBS=$(JOBS) sh tools/cross-test.sh

clean:
	rm -rf $(BUILD) $(NATIVE_BUILD) build-sanitize build-tsan build-fuzz build-cross-*
