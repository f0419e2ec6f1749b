# The two set-up commands of the README, and the work behind them.
# Run as root on a fresh Debian 12 machine: missing packages are installed.

BUILD_PACKAGES := cmake ninja-build g++ make
TEST_PACKAGES  := libgtest-dev libgmock-dev
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix wine wine64 googletest

.PHONY: run test test-windows build deps-build deps-test deps-windows clean

run: deps-build
	cmake --preset dev
	cmake --build --preset dev
	rm -f examples/VX2.BIN
	cd examples && ../build/dev/cli/varnolux-convert input/ VX2.BIN
	@echo "Wrote examples/VX2.BIN: $$(stat -c %s examples/VX2.BIN) bytes, $$(( $$(stat -c %s examples/VX2.BIN) / 146 )) frames of 146 bytes."

test: deps-build deps-test
	cmake --preset ci
	cmake --build --preset ci
	ctest --preset ci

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

deps-windows:
	@scripts/install-packages $(WINDOWS_PACKAGES)

clean:
	rm -rf build examples/VX2.BIN
