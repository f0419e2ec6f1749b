# The two set-up commands of the README, and the work behind them.
# Run as root on a fresh Debian 12 machine: missing packages are installed.

BUILD_PACKAGES := cmake ninja-build g++ make qt6-base-dev
TEST_PACKAGES  := libgtest-dev libgmock-dev
BENCH_PACKAGES := libbenchmark-dev python3 time
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix wine wine64 googletest

.PHONY: run convert test test-windows build bench deps-build deps-test deps-bench deps-windows clean

# Starts the window in examples/, where Convert! works at once with its defaults.
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display (DISPLAY and WAYLAND_DISPLAY are empty); start the window on a virtual one with: cd examples && xvfb-run -s '-screen 0 800x600x24' ../build/dev/ui/varnolux-converter"; \
	else \
	  cd examples && ../build/dev/ui/varnolux-converter; \
	fi

# Converts examples/input/ into examples/VX2.BIN with the command-line companion.
convert: build
	rm -f examples/VX2.BIN
	cd examples && ../build/dev/cli/varnolux-convert input/ VX2.BIN
	@echo "Wrote examples/VX2.BIN: $$(stat -c %s examples/VX2.BIN) bytes, $$(( $$(stat -c %s examples/VX2.BIN) / 146 )) frames of 146 bytes."

test: deps-build deps-test
	cmake --preset ci
	cmake --build --preset ci
	ctest --preset ci

# Optimised build, a corpus of our own made once in build/bench/, then the
# timings against cat and one-byte batches, and the micro-benchmarks.
bench: deps-build deps-bench
	cmake --preset bench
	cmake --build --preset bench
	python3 bench/run_bench.py --build build/bench
	build/bench/bench/conversion_benchmarks --benchmark_min_time=0.2

# The Windows executables, cross-built, and their tests run under wine.
test-windows: deps-build deps-windows
	cmake --preset windows
	cmake --build --preset windows
	scripts/with-wine-prefix ctest --preset windows

build: deps-build
	cmake --preset dev
	cmake --build --preset dev

deps-build:
	@scripts/install-packages $(BUILD_PACKAGES)

deps-test:
	@scripts/install-packages $(TEST_PACKAGES)

deps-bench:
	@scripts/install-packages $(BENCH_PACKAGES)

deps-windows:
	@scripts/install-packages $(WINDOWS_PACKAGES)

clean:
	rm -rf build examples/VX2.BIN
