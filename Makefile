# Two entry points: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DKORVO_WERROR=ON -DKORVO_LINE_TABLES_ONLY=ON
endif

.PHONY: all deps configure build run test bench asan format-check clean

all: build

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	bash scripts/run.sh $(BUILD_DIR)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# A separate Debug tree with AddressSanitizer and UndefinedBehaviorSanitizer (small unity
# batches keep each compiler within a few GB); every test program runs twice in one process
# with leak detection on. Heavy: run it before closing work that touches memory, threads or parsing.
ASAN_DIR ?= build-asan
ASAN_JOBS ?= 3
# Test programs run at once (ctest -j); one by one keeps the timing of each steady.
ASAN_TEST_JOBS ?= 1
asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVO_SANITIZE=ON \
		-DKORVO_UNITY_BUILD=ON -DKORVO_UNITY_BATCH_MAX=4 -DKORVO_BUILD_BENCH=OFF -DKORVO_LINE_TABLES_ONLY=ON
	nice cmake --build $(ASAN_DIR) -j $(ASAN_JOBS)
	bash scripts/asan-test.sh $(ASAN_DIR) $(ASAN_TEST_JOBS)

format-check: deps
	bash scripts/format-check.sh

bench: build
	bash scripts/bench.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
