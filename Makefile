# make play: build the game and start it. make check: the unit and whole-game tests only, in
# seconds. make test: every test, end-to-end and the page's in the browser included, in one
# ctest run. Each first installs what is missing on a Debian machine.

PRESET := $(if $(CI),ci,default)
# The tests' targets run ctest through tools/run_tests.py: the whole output in the build
# folder's Testing/<target>.log, on screen only the failures, each with its output, and a count.
RUN_TESTS := python3 tools/run_tests.py
# Ninja's progress only on a terminal, where it is one line redrawn; elsewhere only what the
# compiler says.
QUIET_BUILD := $(shell [ -t 2 ] || echo '-- --quiet')
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Most end-to-end and page tests spend their time waiting on the game's tunes, so ctest runs
# four for each core, and eight at least: on 15 cores all of the slow ones start at once.
TEST_JOBS ?= $(shell n=$(JOBS); echo $$((4 * n > 8 ? 4 * n : 8)))
# Under the sanitizers the game itself keeps a core busy: half as many.
ASAN_JOBS ?= $(shell n=$(JOBS); echo $$((2 * n > 8 ? 2 * n : 8)))

.PHONY: all deps configure build play run check test asan clang lint clean

all: build

# make play and make build install what the game's build needs; the tests' tools come with
# the targets that run them (DEPS_FOR, set for those targets and so for their prerequisites).
# Without GoogleTest the tree is configured without the tests.
deps:
	@bash tools/ensure-deps.sh $(DEPS_FOR)

check clang lint bench: DEPS_FOR = check
test test-web asan: DEPS_FOR = test

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) $(QUIET_BUILD)

# The game's own break (Ctrl+C, status 130) is a normal end of make play; any other failure
# stays one. make run plays the game already built (PLAY_GAME names it) without configuring.
PLAY_GAME ?= ./build/mistero
play_game = @$(PLAY_GAME) || [ $$? -eq 130 ]

play: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target mistero
	$(play_game)

run:
	$(play_game)

check: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target unit_tests $(QUIET_BUILD)
	@$(RUN_TESTS) build/Testing/check.log --preset $(PRESET) -j $(JOBS) -LE 'e2e|web|realtime'

test: build web web-test-deps
	@$(RUN_TESTS) build/Testing/test.log --preset $(PRESET) -j $(TEST_JOBS)

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) $(QUIET_BUILD)
	@$(RUN_TESTS) build-asan/Testing/asan.log --preset asan -j $(ASAN_JOBS)

# The same code built with Clang, warnings as errors; its unit and game tests.
clang: deps
	@bash tools/ensure-deps.sh clang
	@cmake --preset clang >/dev/null
	@cmake --build --preset clang -j $(JOBS) $(QUIET_BUILD)
	@$(RUN_TESTS) build-clang/Testing/clang.log --preset clang -j $(JOBS)

# Formatting, clang-tidy and the layer order, over the compile commands of the build.
lint: build
	@bash tools/ensure-deps.sh lint
	@bash tools/lint.sh build

clean:
	rm -rf build build-asan build-clang build-web build-deb build-fuzz

# make bench: what the real game costs, measured under a pseudo-terminal and in its window.
# BENCH_ARGS passes options on, e.g. make bench BENCH_ARGS="--runs 2 --samples 4"; "--no-window"
# leaves out the window's figures (tools/bench_window.py, under Xvfb).
.PHONY: bench deb deb-build package-check
bench: build
	@bash tools/ensure-deps.sh bench
	@python3 tools/bench.py build/mistero build/tests/case_of_the_day build/tests/libfrozen_day.so \
		$(BENCH_ARGS)
	@build/tests/kept_copy_bench build

# make deb: the Debian package, in build-deb/. That tree is built without the tests and
# with Debian's own compiler and linker flags (hardening included), as Debian builds
# packages. make package-check builds the package and checks it (lintian and validators).
DEB_DIR := build-deb
deb-build: deps
	@bash tools/ensure-deps.sh deb
	@eval "$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)" && \
		cmake -S . -B $(DEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMISTERO_TESTS=OFF \
		-DCMAKE_CXX_FLAGS="$$CPPFLAGS $$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$$LDFLAGS" >/dev/null
	@cmake --build $(DEB_DIR) -j $(JOBS)

deb: deb-build
	@cd $(DEB_DIR) && cpack -G DEB

package-check: deb-build
	@bash tools/check_package.sh $(DEB_DIR)

# make web: the game as a static site in build-web/site/ (the page, the program, its service
# worker for offline play, the manifest and the icons: serve that folder) and as one file,
# build-web/mistero.html, that plays opened from disk; built with emscripten. The page's tests
# (tests/web/*.test.mjs, part of make test) play both in headless Chromium through
# playwright-core, installed from tests/web/package-lock.json into tests/web/node_modules, and
# compare the canvas with the renderer's picture from the native build. make test-web runs
# only them.
.PHONY: web web-test-deps test-web bench-web
web:
	@bash tools/ensure-deps.sh web
	@cmake --preset web >/dev/null
	@cmake --build --preset web -j $(JOBS) $(QUIET_BUILD)

web-test-deps:
	@cd tests/web && { [ node_modules/.package-lock.json -nt package-lock.json ] || { \
		echo "Installing the page's test packages (playwright-core) from tests/web/package-lock.json"; \
		npm ci --no-audit --no-fund --loglevel=error >/dev/null; }; }

test-web: build web web-test-deps
	@$(RUN_TESTS) build/Testing/test-web.log --preset $(PRESET) -j $(TEST_JOBS) -L web

# What the page costs: sizes, first frame, work at a key prompt, key to frame, tunes' lengths.
bench-web: web web-test-deps
	@node tests/web/bench.mjs $(BENCH_ARGS)
