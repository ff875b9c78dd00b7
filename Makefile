# Thin wrapper around CMake. `make` builds the optimised program into build/.
JOBS ?= $(shell nproc)
ifeq ($(CI),true)
WERROR ?= ON
else
WERROR ?= OFF
endif
CONFIGURE = cmake -S . -DKESTRUM_WERROR=$(WERROR)

.PHONY: all build test sanitize bench demo clean

all: build

build:
	$(CONFIGURE) -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
	cmake --build build -j $(JOBS)

demo: build
	cd examples && ../build/kestrum @demo

test: build
	cd build && ctest --output-on-failure -j $(JOBS) --timeout 600

sanitize:
	$(CONFIGURE) -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKESTRUM_SANITIZE=ON -DKESTRUM_BENCH=OFF > /dev/null
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS) --timeout 1200

bench: build
	build/bench/kestrum_bench

clean:
	rm -rf build build-sanitize
