# Clan Gambit: the two commands are `make play` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
CMAKE_FLAGS ?=

PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: play test build bench balance ablation soak setup asan fuzz clean test-plain test-asan test-fuzz assets install deb

setup:
	@./tools/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/bin/clangambit

# Installs the game that `make build` built under $(PREFIX) (games/, share/games/clangambit/,
# the desktop entry, icons and manual page), below $(DESTDIR) when it is set. Builds first
# only when there is no game yet, so installing never relinks a game that is running.
install:
	@[ -x $(BUILD)/bin/clangambit ] || $(MAKE) build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian packages clangambit (the game) and clangambit-data (its data), built with
# dpkg-buildpackage from a copy of the source tree into $(BUILD)/deb/.
deb: setup
	./tools/build_deb.sh $(BUILD) $(JOBS)

asan: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCLANGAMBIT_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLANGAMBIT_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: asan
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

test-fuzz: fuzz
	./tests/fuzz/run_fuzzers.sh $(FUZZ_BUILD)

# Every test: the plain build, the sanitizer build, then short fuzzing runs, with the time
# of each stage and one line that counts them all.
test:
	@./tools/run_all_tests.sh

bench: build
	./bench/run_bench.sh $(BUILD)

# Seeded matches between two automatic players and the balance figures they give
# (MATCHES of them, 300 by default); then the computer's strengths against each other on
# the match model, on every core (COMPUTER_MATCHES per pairing, 600 by default): Hard against
# Easy, Normal against Easy, Hard against Normal and Hard against Hard.
MATCHES ?= 300
COMPUTER_MATCHES ?= 600
balance: build
	SDL_AUDIODRIVER=dummy ./$(BUILD)/bin/balance_sim $(MATCHES) 2>/dev/null
	./$(BUILD)/bin/computer_balance $(COMPUTER_MATCHES) 2>/dev/null

# The worth of each card and summoned class to the game: the same seeded Hard-against-Hard
# matches (ABLATION_MATCHES of them) with the decks as they are, with each card taken out of
# both decks, and with each class's summons made the other classes', on every core.
ABLATION_MATCHES ?= 100
ablation: build
	./$(BUILD)/bin/computer_balance --ablation $(ABLATION_MATCHES) 2>/dev/null

# Self-play soak, outside `make test` (about two CPU-hours): 2,000 seeded matches and the
# seeds that once crashed or hung, under ASan and UBSan, JOBS at a time; failures by seed.
soak: asan
	./tests/match/balance/soak.py --build $(ASAN_BUILD) --jobs $(JOBS)

# Regenerates every generated asset under Resources/ (the outputs are committed).
assets: setup
	./tools/generate_assets.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
