# make demo: set up, build, run the demo.   make test: set up, build, run every test.
# make package: the Octave package $(BUILD)/mexsig-<version>.tar.gz (needs only sh and tar).
BUILD ?= build
NATIVE_BUILD ?= build-native
V4_BUILD ?= build-v4
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

FUZZ_SECONDS ?= 30

.PHONY: all package deps build build-native demo test legs test-default test-native test-v4 memcheck sanitize tsan fuzz cross clean

all: build

deps:
	@sh tools/deps.sh base

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

build-native: deps
	cmake -S . -B $(NATIVE_BUILD) $(CMAKE_FLAGS) -DMEXSIG_NATIVE=ON
	cmake --build $(NATIVE_BUILD) -j $(JOBS)

package:
	sh tools/package.sh $(BUILD)

demo: build
	cd demo && octave-cli --no-gui --norc --quiet --no-window-system --no-history \
		--eval "addpath('$(CURDIR)/$(BUILD)/oct'); mexsig_demo"

# The legs of `make test`, in this order: every test; the same suite again built with
# -O3 -march=native and for x86-64-v4 (the bits must not move); the Octave suites under valgrind
# and with the sanitizers; the threaded alignment under ThreadSanitizer; the fuzzers; the other
# architectures. A new leg is a target below and a name here. Every leg runs whatever the others did; a table of their results comes last.
LEGS ?= test-default test-native test-v4 memcheck sanitize tsan fuzz cross

test:
	@MAKE="$(MAKE)" sh tools/legs.sh $(LEGS)

legs:
	@echo $(LEGS)

test-default: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --no-tests=error

test-native: build-native
	ctest --test-dir $(NATIVE_BUILD) -j $(JOBS) --output-on-failure --no-tests=error

# x86-64-v4 needs AVX-512 F, BW, CD, DQ and VL.
V4_CPU_FLAGS = avx512f avx512bw avx512cd avx512dq avx512vl
test-v4: deps
	@missing=""; for f in $(V4_CPU_FLAGS); do grep -qw $$f /proc/cpuinfo || missing="$$missing $$f"; done; \
	if [ -n "$$missing" ]; then \
	    echo "test-v4 skipped: this CPU lacks$$missing, so x86-64-v4 code cannot run here"; \
	else \
	    cmake -S . -B $(V4_BUILD) $(CMAKE_FLAGS) -DMEXSIG_MARCH=x86-64-v4 && \
	    cmake --build $(V4_BUILD) -j $(JOBS) && \
	    ctest --test-dir $(V4_BUILD) -j $(JOBS) --output-on-failure --no-tests=error; \
	fi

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
	rm -rf $(BUILD) $(NATIVE_BUILD) $(V4_BUILD) build-legs build-sanitize build-tsan build-fuzz build-cross-*
