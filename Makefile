# Entry points: make deps | build | test | generation-check | demo   (SAN=1 builds with ASan + UBSan)
#               make tsan: the threaded report tests under ThreadSanitizer, in build-tsan/
#               make fuzz: thousands of seeded fuzz cases through the sanitizer build
JOBS  ?= $(shell nproc)
ifeq ($(SAN),1)
BUILD ?= build-san
CMAKE_FLAGS += -DZR_SANITIZE=ON
else
BUILD ?= build
endif

.PHONY: deps build test demo clean generation-check tsan fuzz

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Generation over thousands of random reports checked against SQLite (make test takes 300).
SEEDS ?= 5000
generation-check: build
	@ZR_GENERATION_SEEDS=$(SEEDS) $(BUILD)/tests/test_engine --gtest_filter='GenerationRandom.*:SubReport.DetailListsSplitAcrossPagesSeeded:MasterDetail.CustomersOrdersAndLinesMatchSqlite'

# Reports used from several threads at once, under ThreadSanitizer (its own build).
tsan: deps
	@cmake -S . -B build-tsan -G Ninja -DZR_TSAN=ON >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target test_engine
	@TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan-suppressions.txt" \
		build-tsan/tests/test_engine --gtest_filter='SharedReport.*'

# Thousands of seeded fuzz cases through the sanitizer build of the program, and as many HTML
# blocks through the HTML renderer; FUZZ_SEED picks the first seed, FUZZ_CASES how many.
FUZZ_SEED  ?= 1
FUZZ_CASES ?= 4000
fuzz:
	@$(MAKE) --no-print-directory build SAN=1
	@ZR_FUZZ_SEED=$(FUZZ_SEED) ZR_FUZZ_CASES=$(FUZZ_CASES) build-san/tests/e2e/test_e2e --gtest_filter='FuzzHost.*'
	@ZR_HTML_FUZZ_SEED=$(FUZZ_SEED) ZR_HTML_FUZZ_CASES=$(FUZZ_CASES) build-san/tests/test_render --gtest_filter='HtmlFuzz.*'

demo: build
	@scripts/demo $(BUILD)

clean:
	rm -rf build build-san build-tsan out
