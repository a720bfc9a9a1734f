# The front door: `make run` starts the program, `make test` runs every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PICTURES ?= pictures
FUZZ_SECONDS ?= 60

.PHONY: all deps deps-test deps-package deps-bench deps-web build build-asan build-fuzz run test test-normal test-asan test-fuzz test-page fuzz fuzz-long install bench soak clean web web-checked serve
PREFIX ?= /usr/local

all: build

# The Debian packages that building and running need; and those that the
# tests, the fuzz targets and the sanitizers need besides. What is installed
# is named on the terminal; apt-get's own output goes to INSTALL_LOG.
INSTALL_LOG = $(BUILD)/install.log
deps:
	@scripts/install-deps run $(INSTALL_LOG)
deps-test:
	@scripts/install-deps test $(INSTALL_LOG)
deps-package:
	@scripts/install-deps package $(INSTALL_LOG)
deps-bench:
	@scripts/install-deps bench $(INSTALL_LOG)
deps-web:
	@scripts/install-deps web $(INSTALL_LOG)

# How the build folders are configured. `make build` on a fresh folder builds
# only the program, its tool and their run-time files (no GoogleTest, no X11);
# `make test` (and `make bench`, `make soak`) builds the tests too, and `make
# test` with every warning an error. A folder keeps what it was configured
# with last.
BUILD_OPTIONS = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DQUILMARA_TESTS=OFF)
CHECK_OPTIONS =
test: BUILD_OPTIONS = -DQUILMARA_TESTS=ON -DQUILMARA_WERROR=ON
test: CHECK_OPTIONS = -DQUILMARA_WERROR=ON
bench soak: BUILD_OPTIONS = -DQUILMARA_TESTS=ON
bench: deps-bench
soak: deps-test

# Every build step is quiet: one line says what is built and where its log
# is; the log (build.log in the build folder) holds the step's whole output,
# and the terminal only the compilers' errors and warnings (scripts/quietly).
QUIETLY = scripts/quietly
build: deps
	@echo "Building the program in $(BUILD)/ (build log: $(BUILD)/build.log)"
	@$(QUIETLY) --fresh $(BUILD)/build.log cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(BUILD_OPTIONS)
	@$(QUIETLY) $(BUILD)/build.log cmake --build $(BUILD) -j $(JOBS)

# The program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer.
build-asan: deps-test
	@echo "Building the sanitized program and tests in $(ASAN_BUILD)/ (build log: $(ASAN_BUILD)/build.log)"
	@$(QUIETLY) --fresh $(ASAN_BUILD)/build.log cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILMARA_SANITIZE=ON $(CHECK_OPTIONS)
	@$(QUIETLY) $(ASAN_BUILD)/build.log cmake --build $(ASAN_BUILD) -j $(JOBS)

# The fuzz targets, with clang's libFuzzer.
build-fuzz: deps-test
	@echo "Building the fuzz targets in $(FUZZ_BUILD)/ (build log: $(FUZZ_BUILD)/build.log)"
	@$(QUIETLY) --fresh $(FUZZ_BUILD)/build.log cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILMARA_FUZZ=ON $(CHECK_OPTIONS)
	@$(QUIETLY) $(FUZZ_BUILD)/build.log cmake --build $(FUZZ_BUILD) -j $(JOBS)

# BUILD and PICTURES may be relative or absolute, and nested.
run: build
	@scripts/run-in-folder "$(BUILD)" "$(PICTURES)" $(ARGS)

# Every test: the unit and script tests, the same under the sanitizers, and
# each fuzz target for a few seconds over its seed corpus. All three run; the
# first that failed is named at the end.
test: deps-test build build-asan build-fuzz web-checked
	@failed=""; \
	$(MAKE) --no-print-directory test-normal || failed="$$failed test-normal"; \
	$(MAKE) --no-print-directory test-asan || failed="$$failed test-asan"; \
	$(MAKE) --no-print-directory test-fuzz || failed="$$failed test-fuzz"; \
	$(MAKE) --no-print-directory test-page || failed="$$failed test-page"; \
	if [ -n "$$failed" ]; then echo "make test: FAILED:$$failed"; exit 1; fi; \
	echo "make test: the normal, the sanitized, the fuzz and the page tests passed"

test-normal:
	@echo "== the unit and script tests"
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Any sanitizer report fails its test; AddressSanitizer's reports (of the
# tests and of the programs they start) also go to files in
# $(ASAN_BUILD)/sanitizer/, and any file there fails the run, whatever the test
# made of it. The tests of the real window run without leak checking: SDL's
# start-up leaves blocks of D-Bus and of the X libraries behind.
SANITIZER_LOG = $(abspath $(ASAN_BUILD))/sanitizer/report
SANITIZER_ENV = UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	ASAN_OPTIONS=halt_on_error=1:log_path=$(SANITIZER_LOG):log_exe_name=1:detect_leaks
test-asan:
	@echo "== the unit and script tests under AddressSanitizer and UndefinedBehaviorSanitizer"
	@rm -rf $(ASAN_BUILD)/sanitizer && mkdir -p $(ASAN_BUILD)/sanitizer
	@cd $(ASAN_BUILD) && status=0; \
	$(SANITIZER_ENV)=1 ctest --output-on-failure -j $(JOBS) -E '^WindowBackend[.]' || status=1; \
	$(SANITIZER_ENV)=0 ctest --output-on-failure -j $(JOBS) -R '^WindowBackend[.]' || status=1; \
	if ls sanitizer/report* >/dev/null 2>&1; then \
	  echo "sanitizer reports:"; cat sanitizer/report*; status=1; \
	fi; exit $$status

test-fuzz:
	@echo "== the fuzz targets over their seed corpora"
	@cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS); status=$$?; \
	grep -h '^fuzz_.* executions' Testing/Temporary/LastTest.log; exit $$status

# The page in headless Chromium and Firefox beside the native headless
# program (web/test/), on the page built with the run-time checks: the test
# files side by side, each file's two browsers side by side.
test-page: web/test/node_modules/.package-lock.json
	@echo "== the page in headless Chromium and Firefox"
	@cd web/test && QUILMARA_PAGE=$(abspath $(WEB_OBJ))/checked QUILMARA_NATIVE=$(abspath $(BUILD)) \
	  node --test --test-concurrency=6 *.test.js

web/test/node_modules/.package-lock.json: web/test/package.json web/test/package-lock.json
	@cd web/test && npm ci --no-audit --no-fund --loglevel=error

# Runs each fuzz target FUZZ_SECONDS seconds (60 when not given), JOBS at a
# time, and prints for each its executions and findings; the files of the
# findings stay in $(FUZZ_BUILD)/findings/<target>/.
FUZZ_TARGETS = $(sort $(basename $(notdir $(wildcard fuzz/*.cpp))))
fuzz: build-fuzz
	@mkdir -p $(FUZZ_BUILD)/findings
	@echo "== each fuzz target for $(FUZZ_SECONDS) s, $(JOBS) at a time"
	@printf '%s\n' $(FUZZ_TARGETS) | xargs -P $(JOBS) -I{} sh -c \
	  'fuzz/run $(FUZZ_BUILD)/fuzz/fuzz_{} fuzz/corpus/{} $(FUZZ_SECONDS) $(FUZZ_BUILD)/findings/{} >$(FUZZ_BUILD)/findings/{}.out 2>&1'; \
	status=$$?; \
	for t in $(FUZZ_TARGETS); do cat $(FUZZ_BUILD)/findings/$$t.out; done; \
	if [ $$status -ne 0 ]; then echo "make fuzz: FINDINGS, see above"; exit 1; fi; \
	echo "make fuzz: no findings"

# The long campaign: every fuzz target for FUZZ_LONG_SECONDS (900, a quarter
# of an hour), JOBS at a time, over its seeds and what earlier campaigns
# found; reports each target's executions (the goal: FUZZ_LONG_GOAL, ten
# million), their rate, the coverage reached and the findings, also into
# $(FUZZ_BUILD)/fuzz-long.txt.
FUZZ_LONG_SECONDS ?= 900
FUZZ_LONG_GOAL ?= 10000000
fuzz-long: build-fuzz
	@fuzz/long $(FUZZ_BUILD) $(FUZZ_LONG_SECONDS) $(JOBS) $(FUZZ_LONG_GOAL)

# Installs what `make build` made, and builds nothing: run as root, a build
# would leave files of root's in the checkout.
install:
	@for f in quilmara quilmara-gsg hzk16 egavga.bgi; do \
	  if [ ! -f "$(BUILD)/$$f" ]; then \
	    echo "make install: $(BUILD)/$$f is not built; run make build first (as yourself), then make install"; \
	    exit 1; \
	  fi; \
	done
	@cmake --install $(BUILD) --prefix $(PREFIX)

# make package: a Debian package of what `make install PREFIX=/usr` installs,
# $(BUILD)/quilmara_VERSION_ARCH.deb. make docs: the pictures of docs/ from
# their input scripts. make icons: the icon's files from its pixel source.
.PHONY: package docs icons
package: deps-package build
	@cd $(BUILD) && cpack -G DEB

docs: build
	@docs/make-pictures $(BUILD)

icons: build
	@$(QUIETLY) $(BUILD)/build.log cmake --build $(BUILD) --target mkicon
	@$(BUILD)/mkicon packaging/icons/quilmara.pixels packaging/icons

# The window benchmarks run the peer paint programs grafx2 and mtPaint
# beside the program; BENCH_ROUNDS and BENCH_BASELINE as bench/run says.
# Then the page's figures in Chromium and Firefox (web/test/bench.js),
# BENCH_ROUNDS rounds too.
bench: build web web/test/node_modules/.package-lock.json
	@$(QUIETLY) $(BUILD)/build.log cmake --build $(BUILD) --target quilmara_bench -j $(JOBS)
	@bench/run $(BUILD)
	@echo "== the page in headless Chromium and Firefox ($(WEB_BUILD))"
	@cd web/test && node bench.js $(abspath $(WEB_BUILD))

# Long random sessions: SOAK_SEEDS of them (300 by default), JOBS at a time
# (one shard of the seeds each); each session's failure is reported with
# where its script and last screen were kept.
SOAK_SEEDS ?= 300
soak: build
	@mkdir -p $(BUILD)/soak
	@status=0; pids=""; \
	for i in $$(seq 0 $$(($(JOBS) - 1))); do \
	  QUILMARA_SOAK_SEEDS=$(SOAK_SEEDS) GTEST_TOTAL_SHARDS=$(JOBS) GTEST_SHARD_INDEX=$$i \
	    $(BUILD)/tests/quilmara_tests --gtest_filter='*Soak.*' --gtest_brief=1 >$(BUILD)/soak/shard-$$i.out 2>&1 & \
	  pids="$$pids $$!"; \
	done; \
	for p in $$pids; do wait $$p || status=1; done; \
	cat $(BUILD)/soak/shard-*.out | grep -v '^Running main\|^Note: This is test shard' || true; \
	if [ $$status -ne 0 ]; then echo "make soak: FAILED, see above"; exit 1; fi; \
	echo "make soak: $(SOAK_SEEDS) sessions kept every invariant"

# The page: `make web` builds it into WEB_BUILD (index.html, the module and
# its data, for any static web server); `make web-checked` builds it with
# emscripten's run-time checks into WEB_OBJ/checked, for the page's tests.
# Both are the page backend's build (QUILMARA_BACKEND=page, configured with
# emcmake) in WEB_OBJ, which takes the generated files of the native build;
# `make serve` serves the page on 127.0.0.1 at a port it prints.
WEB_BUILD ?= build-web
WEB_OBJ ?= build-web-obj
WEB_PORT ?= 0
WEB_CONFIGURE = $(QUIETLY) --fresh $(WEB_OBJ)/build.log emcmake cmake -S . -B $(WEB_OBJ) \
  -DQUILMARA_NATIVE_BUILD=$(abspath $(BUILD)) -DQUILMARA_PAGE_FOLDER=$(abspath $(WEB_BUILD))
web: deps-web build
	@echo "Building the page (build log: $(WEB_OBJ)/build.log)"
	@$(WEB_CONFIGURE)
	@$(QUIETLY) $(WEB_OBJ)/build.log cmake --build $(WEB_OBJ) -j $(JOBS) --target page
	@echo "make web: the page is in $(WEB_BUILD)/"

web-checked: deps-web build
	@echo "Building the checked page in $(WEB_OBJ)/checked/ (build log: $(WEB_OBJ)/build.log)"
	@$(WEB_CONFIGURE)
	@$(QUIETLY) $(WEB_OBJ)/build.log cmake --build $(WEB_OBJ) -j $(JOBS) --target page_checked

serve: web
	@scripts/serve-page $(WEB_BUILD) $(WEB_PORT)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(WEB_OBJ)
