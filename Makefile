# Entry points: make deps | build | test | generation-check | demo   (SAN=1 builds with ASan + UBSan)
JOBS  ?= $(shell nproc)
ifeq ($(SAN),1)
BUILD ?= build-san
CMAKE_FLAGS += -DZR_SANITIZE=ON
else
BUILD ?= build
endif

.PHONY: deps build test demo clean generation-check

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
	@ZR_GENERATION_SEEDS=$(SEEDS) $(BUILD)/tests/test_engine --gtest_filter='GenerationRandom.*'

demo: build
	@scripts/demo $(BUILD)

clean:
	rm -rf build build-san out
