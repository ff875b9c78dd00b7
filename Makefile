# Thin wrapper around CMake. `make` builds the optimised program into build/.
JOBS ?= $(shell nproc)
ifeq ($(CI),true)
WERROR ?= ON
else
WERROR ?= OFF
endif
CONFIGURE = cmake -S . -DKESTRUM_WERROR=$(WERROR)
RELEASE = $(CONFIGURE) -B build -DCMAKE_BUILD_TYPE=Release > /dev/null

.PHONY: all build program deps test sanitize fuzz fuzz-run bench demo clean

all: build

# Everything: the program, the tests and the benchmarks (the tests need
# Boost.Math headers, which `deps` installs when they are missing).
build: deps
	$(RELEASE)
	cmake --build build -j $(JOBS)

# The program alone.
program:
	$(RELEASE)
	cmake --build build -j $(JOBS) --target kestrum

demo: program
	cd examples && ../build/kestrum @demo

# What the tests need (Boost.Math headers, GoogleTest, ...), installed when missing.
deps:
	.ci/install-deps

test: deps
	$(MAKE) --no-print-directory build
	cd build && ctest --output-on-failure -j $(JOBS) --timeout 600

sanitize: deps
	$(CONFIGURE) -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKESTRUM_SANITIZE=ON -DKESTRUM_BENCH=OFF > /dev/null
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS) --timeout 1200

# The libFuzzer targets (clang, with AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz/; `make fuzz-run` runs each one for FUZZ_SECONDS from its corpus.
FUZZ_SECONDS ?= 60
fuzz:
	.ci/install-deps fuzz
	$(CONFIGURE) -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKESTRUM_FUZZ=ON -DKESTRUM_TESTS=OFF -DKESTRUM_BENCH=OFF > /dev/null
	cmake --build build-fuzz -j $(JOBS)

fuzz-run: fuzz
	fuzz/run $(FUZZ_SECONDS)

# BASELINE=/path/to/another/kestrum also times that program in the whole-run
# cases and prints the speed-up against it.
bench: build
	KESTRUM_BENCH_BASELINE=$(BASELINE) build/bench/kestrum_bench

clean:
	rm -rf build build-sanitize build-fuzz
