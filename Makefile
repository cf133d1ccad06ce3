# Build and run the programs, the tests and the benchmarks.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run run-velmora run-sim test bench asan fuzz format format-check clean

deps:
	scripts/deps

# What a build folder is configured with. A folder configured otherwise (before, or by hand) is configured
# afresh, so that the flags given take effect and none given earlier linger in its cache.
CONFIGURE_ARGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
CONFIGURED = $(BUILD)/make-configured-with

configure:
	@args="$$(printf '%s\n' $(CONFIGURE_ARGS))"; \
	if [ ! -f $(BUILD)/CMakeCache.txt ] || [ "$$(cat $(CONFIGURED) 2>/dev/null)" != "$$args" ]; then \
	    rm -f $(CONFIGURED); \
	    echo cmake --fresh -S . -B $(BUILD) $(CONFIGURE_ARGS); \
	    cmake --fresh -S . -B $(BUILD) $(CONFIGURE_ARGS) && printf '%s\n' "$$args" > $(CONFIGURED); \
	fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: deps build
	$(BUILD)/bin/kvdesk

run-velmora: deps build
	$(BUILD)/bin/velmora

run-sim: deps build
	$(BUILD)/bin/kvc-sim

test: deps build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps build
	$(BUILD)/bin/kv-bench
	$(BUILD)/bin/kv-bench-startup kvdesk
	$(BUILD)/bin/kv-bench-startup velmora
	$(BUILD)/bin/kv-bench-startup kvdesk long-comment
	$(BUILD)/bin/kv-bench-startup velmora long-comment

# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DKV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# libFuzzer targets (clang); run one with: build-fuzz/bin/fuzz_<name> -max_total_time=300
fuzz: deps
	cmake -S . -B build-fuzz -DKV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-fuzz -j $(JOBS) --target kv-fuzz

clean:
	rm -rf build build-ci build-asan build-fuzz

# Apply the project's code style to every C++ source.
format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# Fails, naming the files, when a C++ source differs from the project's code style.
format-check: deps
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')
