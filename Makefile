# The front door: `make run` starts the program, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PICTURES ?= pictures

.PHONY: all deps build run test install bench soak clean
PREFIX ?= /usr/local

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@mkdir -p $(PICTURES)
	@cp -f $(BUILD)/hzk16 $(BUILD)/egavga.bgi $(PICTURES)/
	@cd $(PICTURES) && ../$(BUILD)/quilmara $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	@cmake --build $(BUILD) --target quilmara_bench -j $(JOBS)
	@bench/run $(BUILD)

# Long random sessions: SOAK_SEEDS of them (300 by default).
SOAK_SEEDS ?= 300
soak: build
	@QUILMARA_SOAK_SEEDS=$(SOAK_SEEDS) $(BUILD)/tests/quilmara_tests --gtest_filter='Soak.*'

clean:
	rm -rf $(BUILD)
