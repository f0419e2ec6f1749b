# The two set-up commands of the README, and the work behind them.
# Run as root on a fresh Debian 12 machine: missing packages are installed.

BUILD_PACKAGES := cmake ninja-build g++ make qt6-base-dev libgif-dev libpng-dev scdoc
TEST_PACKAGES  := libgtest-dev libgmock-dev python3
FUZZ_PACKAGES  := clang-14 libclang-rt-14-dev
BENCH_PACKAGES := libbenchmark-dev python3 time
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix wine wine64 googletest libz-mingw-w64-dev dpkg-dev xvfb xauth fonts-wine
# The ARM cross builds: Debian's cross compiler, qemu-user to run what it
# makes, and the foreign libraries of the multiarch packages for each.
CROSS_LIBRARIES := libgif-dev libpng-dev zlib1g-dev libstdc++6 libgtest-dev libgmock-dev qt6-base-dev
ARM64_PACKAGES := g++-aarch64-linux-gnu qemu-user-static $(addsuffix :arm64,$(CROSS_LIBRARIES))
ARMHF_PACKAGES := g++-arm-linux-gnueabihf qemu-user-static $(addsuffix :armhf,$(CROSS_LIBRARIES))
# The Debian package and its checks; the Windows installer.
# The page: Debian's emscripten and chromium; node and npm are those of the
# machine (Debian's nodejs when none is there), npm only when it is missing.
WEB_PACKAGES := emscripten chromium python3 dpkg-dev googletest
PACKAGE_PACKAGES := dpkg-dev file lintian desktop-file-utils man-db
WINDOWS_PACKAGE_PACKAGES := nsis unzip xvfb xauth xdotool

# How many tests ctest runs at a time: one a processor.
CTEST_JOBS ?= $(shell nproc)

# How long `make fuzz` runs each fuzz target, in seconds.
FUZZ_SECONDS ?= 60
# The memory a fuzz target may take, in MB: a case that is not bounded by its
# input's size fails the run instead of filling the machine (the address
# sanitizer's own quarantine alone holds up to 256 MB).
FUZZ_RSS_MB ?= 1024
FUZZ_TARGETS := parse_integer blm_movie bml_movie frame_file picture text

.PHONY: format check-format deps-format run convert test test-sanitize test-windows fuzz build bench package test-package package-windows \
        web run-web test-web bench-web deps-web deps-web-npm \
        build-arm64 build-armhf test-arm64 test-armhf package-arm64 package-armhf test-package-arm64 test-package-armhf \
        deps-build deps-test deps-fuzz deps-bench deps-windows deps-package deps-package-windows deps-arm64 deps-armhf clean

# make run and make convert build only the programs they run, in the build
# folder of make test, so that neither builds again what the other built.
RUN_BUILD := build/ci
HEADLESS = [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]

# Starts the window in examples/, where Convert! works at once with its defaults;
# without a display, converts the examples on the command line and shows them.
run: deps-build deps-test
	cmake --preset ci
	@if $(HEADLESS); then \
	  cmake --build --preset ci --target varnolux-convert varnolux-frames && \
	  scripts/run-without-display $(RUN_BUILD); \
	else \
	  cmake --build --preset ci --target varnolux-converter && \
	  cd examples && ../$(RUN_BUILD)/ui/varnolux-converter; \
	fi

# Converts examples/input/ into examples/VX2.BIN with the command-line companion.
convert: deps-build deps-test
	cmake --preset ci
	cmake --build --preset ci --target varnolux-convert varnolux-frames
	rm -f examples/VX2.BIN
	cd examples && ../$(RUN_BUILD)/cli/varnolux-convert input/ VX2.BIN
	@echo "Wrote examples/VX2.BIN: $$(stat -c %s examples/VX2.BIN) bytes, $$(( $$(stat -c %s examples/VX2.BIN) / 146 )) frames of 146 bytes."
	@$(RUN_BUILD)/frames/varnolux-frames info examples/VX2.BIN

# The whole suite, then the conversion suite again on the portable kernels alone.
test: deps-build deps-test
	cmake --preset ci
	cmake --build --preset ci
	ctest --preset ci -j $(CTEST_JOBS)
	cmake --preset portable
	cmake --build --preset portable
	ctest --preset portable -j $(CTEST_JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps-build deps-test
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize -j $(CTEST_JOBS)

# Each fuzz target for FUZZ_SECONDS, from the seeds in fuzz/corpus/ and the
# long ones the build makes in build/fuzz/fuzz/seeds/; what it finds goes to
# build/fuzz/corpus/ (new inputs) and build/fuzz/artifacts/.
fuzz: deps-build deps-fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz
	@for target in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$target build/fuzz/artifacts build/fuzz/fuzz/seeds/$$target && \
	  echo "fuzzing $$target for $(FUZZ_SECONDS) s" && \
	  build/fuzz/fuzz/$${target}_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=$(FUZZ_RSS_MB) -print_final_stats=1 \
	    -artifact_prefix=build/fuzz/artifacts/$$target- build/fuzz/corpus/$$target fuzz/corpus/$$target build/fuzz/fuzz/seeds/$$target \
	    || exit 1; \
	done

# Optimised build, a corpus of our own made once in build/bench/, then the
# timings against cat, the I/O floor and one-byte batches, the peak memory on
# 1 GiB lines, and the micro-benchmarks. BENCH_ARGS goes to run_bench.py, e.g.
# BENCH_ARGS="--compare ../old/build/bench --compare-label old" for a second
# build taking turns with this one.
BENCH_ARGS ?=
bench: deps-build deps-bench
	cmake --preset bench
	cmake --build --preset bench
	python3 bench/run_bench.py --build build/bench $(BENCH_ARGS)
	bench/count_instructions.sh build/bench
	@echo; echo "The conversion's own processor time, the corpora held in memory (fastest and median of 15 runs):"
	build/bench/bench/convert-in-memory build/bench/bench-work/corpus-200MB 15
	build/bench/bench/convert-in-memory build/bench/bench-work/corpus-20MB 15
	build/bench/bench/conversion_benchmarks --benchmark_min_time=0.2
	@echo; echo "varnolux-frames info on hostile inputs (median of 3 runs, peak resident size):"
	build/bench/bench/viewer-hostile-bench build/bench/frames/varnolux-frames build/bench/bench-work/hostile
	@if command -v xvfb-run >/dev/null; then bench/window_log_bench.sh; else echo "No Xvfb: the window's log timing is left out."; fi

# The Windows executables, cross-built, and their tests run under wine, on a
# virtual display for the window's tests; then the installer is installed,
# used and uninstalled under wine.
test-windows: package-windows
	xvfb-run -a -s "-screen 0 1024x768x24" scripts/with-wine-prefix ctest --preset windows -j $(CTEST_JOBS)
	scripts/test-windows-installer build/windows

# The zip and the installer of the Windows executables, in build/windows/.
package-windows: deps-build deps-windows deps-package-windows
	cmake --preset windows
	cmake --build --preset windows
	rm -f build/windows/varnolux-*-win64.zip build/windows/varnolux-*-win64-setup.exe
	cpack --preset windows

# The Linux programs for 64-bit (arm64) and 32-bit (armhf) ARM, cross-built
# in build/arm64/ and build/armhf/; their tests run under qemu-user.
build-arm64 build-armhf: build-%: deps-build deps-test deps-%
	cmake --preset $*
	cmake --build --preset $*

test-arm64 test-armhf: test-%: build-%
	ctest --preset $* -j $(CTEST_JOBS)

# The Debian packages for ARM, in build/arm64/ and build/armhf/, made from the
# programs that test-arm64 and test-armhf tested, and their checks: lintian,
# and the programs unpacked from each run under qemu-user on the examples,
# against the native build's frame file.
package-arm64 package-armhf: package-%: build-% deps-package
	rm -f build/$*/*.deb
	DEB_HOST_ARCH=$* cpack --preset package-$*

test-package-arm64 test-package-armhf: test-package-%: package-% package
	scripts/test-foreign-package build/$* build/package

# The page in build/web/web/site/: the wasm, its loader and the page's own
# files, ready for any static host.
WEB_SITE := build/web/web/site
export NODE_PATH ?= /usr/share/nodejs
web: deps-build deps-web
	cmake --preset web
	cmake --build --preset web
	@echo "The page is in $(WEB_SITE)/"

# Serves the page on 127.0.0.1 (WEB_PORT, 8030 unless told), as a static host would.
WEB_PORT ?= 8030
run-web: web
	python3 scripts/serve-web $(WEB_SITE) $(WEB_PORT)

# The page in headless chromium against the native programs of this commit,
# then the conversion suite in WebAssembly under node.
test-web: web deps-web-npm deps-test
	cmake --preset ci
	cmake --build --preset ci --target varnolux-convert varnolux-frames
	cd web && VARNOLUX_SCREENSHOT=$(CURDIR)/docs/web-page.png node --test --test-concurrency=1 tests/page.test.mjs
	cmake --build --preset web-tests
	ctest --preset web -j $(CTEST_JOBS)

# The page's conversion of the corpus of make bench in headless chromium,
# beside the native portable and widest kernels.
bench-web: web deps-web-npm deps-bench
	cmake --build --preset web --target convert-in-memory-wasm
	cmake --preset bench
	cmake --build --preset bench
	cd web && node tests/bench_page.mjs $(CURDIR)/build/bench

# The Debian package, in build/package/.
package: deps-build deps-package
	cmake --preset package
	cmake --build --preset package
	rm -f build/package/*.deb
	cpack --preset package

# The package checked by lintian, installed, used and removed again.
test-package: package
	scripts/test-package build/package

# The C++ sources in the house format, by Debian's clang-format; check-format
# changes nothing and fails on the first file that differs.
FORMAT_FILES = git ls-files -z '*.cc' '*.h'
format: deps-format
	$(FORMAT_FILES) | xargs -0 clang-format -i
check-format: deps-format
	$(FORMAT_FILES) | xargs -0 clang-format --dry-run --Werror

build: deps-build
	cmake --preset dev
	cmake --build --preset dev

deps-build:
	@scripts/install-packages $(BUILD_PACKAGES)

deps-format:
	@scripts/install-packages clang-format

deps-test:
	@scripts/install-packages $(TEST_PACKAGES)

deps-fuzz:
	@scripts/install-packages $(FUZZ_PACKAGES)

deps-bench:
	@scripts/install-packages $(BENCH_PACKAGES)

deps-windows:
	@scripts/install-packages $(WINDOWS_PACKAGES)

deps-arm64 deps-armhf: deps-%:
	@scripts/add-architecture $*
	@scripts/install-packages $(if $(filter arm64,$*),$(ARM64_PACKAGES),$(ARMHF_PACKAGES))

deps-web:
	@command -v node >/dev/null || scripts/install-packages nodejs
	@scripts/install-packages $(WEB_PACKAGES)

# playwright-core as the lockfile pins it; it never downloads a browser.
deps-web-npm: deps-web
	@command -v npm >/dev/null || scripts/install-packages npm
	@if [ ! -f web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then \
	  cd web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund; \
	fi

deps-package:
	@scripts/install-packages $(PACKAGE_PACKAGES)

deps-package-windows:
	@scripts/install-packages $(WINDOWS_PACKAGE_PACKAGES)

clean:
	rm -rf build examples/VX2.BIN
