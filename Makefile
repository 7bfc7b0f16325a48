# The two commands a new user runs: `make run` and `make test`. Both install what is
# missing (as root), configure and build first.
BUILD ?= build
PACKAGES := cmake ninja-build g++ clang libclang-rt-dev libncurses-dev libgtest-dev libbenchmark-dev tmux less python3
# node and npm for the xterm.js test. Wanted only when npm or node's headers are
# missing: nodesource's nodejs carries its own npm and headers and conflicts with
# Debian's npm package.
NODE_PACKAGES := nodejs npm
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps configure bench clean sanitize

run: build
	cd examples && ../$(BUILD)/quillory

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo; fi

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if ! command -v npm >/dev/null 2>&1 || [ ! -f /usr/include/node/node.h ]; then \
	  missing="$$missing $(NODE_PACKAGES)"; fi; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing || exit 1; \
	  else \
	    echo "Missing packages. Run: sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi

bench: build
	bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) build-asan
