# The two set-up commands:
#   make run    builds Velkor and starts it (with a demo PGP home when PGPPATH is not set)
#   make test   builds everything and runs every test, also under the sanitizers

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all build build-asan fuzz run test deps test-deps clean format

all: build

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh test

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: test-deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKOR_SANITIZE=ON \
	    -DVELKOR_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# The key decoder under libFuzzer (clang), for a bounded time; without clang
# the plain builds replay the fuzz corpus instead.
fuzz: test-deps
	@if command -v clang++ >/dev/null 2>&1; then \
	    cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELKOR_FUZZ=ON \
	        -DVELKOR_BENCH=OFF $(CMAKE_FLAGS) >/dev/null && \
	    cmake --build $(FUZZ_BUILD) --target key_decoder_fuzz && \
	    cd $(FUZZ_BUILD) && ctest --output-on-failure -L fuzz; \
	else \
	    echo "clang++ not found: the key decoder is not fuzzed (its corpus is replayed)"; \
	fi

run: build
	@scripts/run-velkor.sh $(BUILD)

test: test-deps build build-asan
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE no-sanitizer
	@$(MAKE) --no-print-directory fuzz

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.hpp')
