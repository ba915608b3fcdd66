# The two set-up commands:
#   make run    builds Velkor and starts it (with a demo PGP home when PGPPATH is not set)
#   make test   builds everything and runs every test, also under the sanitizers,
#               and runs each fuzz target for 30 s (make fuzz FUZZ_SECONDS=600 for longer)
#   make bench  builds in Release (in build-release/) and prints the table of every benchmark
#   make bench-ring KEYS=10000   makes (or reuses) the bench ring build/bench-rings/ring10000
#   make install   installs velkor, pgp, their manual pages and the READMEs under PREFIX
#                  (default /usr/local; DESTDIR is put in front; PGP_NAME=velkor-pgp
#                  installs pgp under that name); make uninstall removes them
#   make deb       builds the Debian package build/velkor_<version>-1_<arch>.deb (compiled
#                  in build/deb/ with dpkg-buildflags' hardening flags; lintian checks it
#                  when it is installed; DEBFULLNAME/DEBEMAIL name the maintainer)

BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-release
KEYS       ?= 10000
BENCH_ARGS ?=
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX     ?= /usr/local
DESTDIR    ?=
PGP_NAME   ?= pgp

.PHONY: all build build-asan run test fuzz deps test-deps bench-deps package-deps bench bench-ring \
        install uninstall deb clean format

all: build

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh test

bench-deps:
	@scripts/install-deps.sh bench

package-deps:
	@scripts/install-deps.sh package

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: test-deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKOR_SANITIZE=ON \
	    -DVELKOR_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	@scripts/run-velkor.sh $(BUILD)

test: test-deps build build-asan
	@cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)
	@cd $(ASAN_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) -LE no-sanitizer
	@scripts/run-fuzz.sh

fuzz: test-deps
	@scripts/run-fuzz.sh $(FUZZ_SECONDS)

bench: bench-deps
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKOR_TESTS=OFF \
	    $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@$(BENCH_BUILD)/bench/velkor_bench $(BENCH_ARGS)

bench-ring: bench-deps build
	@MAKE_RING_KEYS=$(BUILD)/bench/make_ring_keys bench/make-ring.sh $(KEYS) $(BUILD)/bench-rings/ring$(KEYS)

# Installs what the last build made (building first only when there is no
# build yet), so that `sudo make install` after `make build` writes nothing
# into the build folder.
install:
	@test -x $(BUILD)/src/velkor -a -x $(BUILD)/pgp/pgp || $(MAKE) --no-print-directory build
	@DESTDIR="$(DESTDIR)" VELKOR_PGP_NAME="$(PGP_NAME)" \
	    cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

uninstall:
	@DESTDIR="$(DESTDIR)" VELKOR_PGP_NAME="$(PGP_NAME)" \
	    cmake -DPREFIX="$(PREFIX)" -P cmake/uninstall.cmake

deb: package-deps
	@VELKOR_PGP_NAME="$(PGP_NAME)" JOBS="$(JOBS)" scripts/make-deb.sh $(BUILD)/deb $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) build-fuzz

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.hpp')
