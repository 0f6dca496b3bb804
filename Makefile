# `make test` runs every test: the C++ unit tests (CMake, CTest) and then the
# Rust tests (cargo test). `make sanitize` runs the C++ tests under ASan/UBSan.
BUILD ?= build
JOBS ?= 8
CARGO ?= cargo

.PHONY: test cpp-test rust-test sanitize clang-check example clean

test: cpp-test rust-test

GENERATOR := $(if $(shell command -v ninja),-G Ninja)

cpp-test:
	@echo "== C++ unit tests"
	@mkdir -p $(BUILD)
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GENERATOR) $(CMAKE_EXTRA) >$(BUILD)/configure.log 2>&1 \
		|| { cat $(BUILD)/configure.log; exit 1; }
	@cmake --build $(BUILD) -j $(JOBS) >$(BUILD)/build.log 2>&1 || { cat $(BUILD)/build.log; exit 1; }
	@ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure >$(BUILD)/ctest.log 2>&1 \
		|| { cat $(BUILD)/ctest.log; exit 1; }
	@grep -E "tests passed|tests failed" $(BUILD)/ctest.log

rust-test:
	@echo "== Rust tests"
	@$(CARGO) test --quiet

sanitize:
	@$(MAKE) --no-print-directory cpp-test BUILD=build-sanitize CMAKE_EXTRA=-DCORVANE_SANITIZE=ON

# The C++ tests built with clang, warnings being errors as with g++.
CLANGXX ?= $(shell command -v clang++ || command -v clang++-14)
clang-check:
	@test -n "$(CLANGXX)" || { echo "clang-check needs clang++ (Debian: clang)"; exit 1; }
	@$(MAKE) --no-print-directory cpp-test BUILD=build-clang CMAKE_EXTRA=-DCMAKE_CXX_COMPILER=$(CLANGXX)

example:
	@$(CARGO) run --quiet --example demo

clean:
	@rm -rf build build-sanitize build-tsan build-fuzz build-release build-clang build-clang-oldest build-gcc-oldest build-libcxx
	@$(CARGO) clean

# ---- hardening: the C++ tests under ThreadSanitizer, and the fuzz targets ----
# `make fuzz FUZZ_SECONDS=600` runs each fuzz target for that many seconds.
FUZZ_SECONDS ?= 60

.PHONY: sanitize-thread fuzz

sanitize-thread:
	@$(MAKE) --no-print-directory cpp-test BUILD=build-tsan CMAKE_EXTRA=-DCORVANE_SANITIZE=thread

fuzz:
	@fuzz/run.sh $(FUZZ_SECONDS)
