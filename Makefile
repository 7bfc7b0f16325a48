# The two commands a new user runs: `make run` and `make test`. Both install what is
# missing (as root), configure and build first.
BUILD ?= build
PACKAGES := cmake ninja-build g++ clang libclang-rt-dev libncurses-dev libgtest-dev libbenchmark-dev tmux less python3
# The manual page's checks, the Debian package and its checks.
PACKAGES += man-db groff-base mandoc dpkg-dev lintian file
# The browser edition: its compiler, the browser its tests drive, the console font its
# glyphs are made from.
PACKAGES += emscripten chromium console-setup-linux
# node and npm for the xterm.js test. Wanted only when npm or node's headers are
# missing: nodesource's nodejs carries its own npm and headers and conflicts with
# Debian's npm package.
NODE_PACKAGES := nodejs npm
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: run test build deps configure bench bench-find clean sanitize install uninstall package \
	web serve web-test-deps bench-web web-screenshot

run: build
	cd examples && ../$(BUILD)/quillory

test: build web web-test-deps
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

# Into $(DESTDIR)$(PREFIX): bin/quillory, the manual, the README and the sample issues.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Removes what `make install` with the same PREFIX and DESTDIR put there: the list is
# what this build installs, staged in a scratch folder, so no manifest can go stale.
# Of the folders only our own go (share/doc/quillory), and only when empty.
uninstall: build
	@stage="$$(mktemp -d)" && trap 'rm -rf "$$stage"' EXIT && \
	DESTDIR="$$stage" cmake --install $(BUILD) --prefix "$(PREFIX)" >/dev/null && \
	(cd "$$stage" && find . ! -type d) | sed 's|^\.||' | while IFS= read -r file; do \
	  if [ -e "$(DESTDIR)$$file" ] || [ -L "$(DESTDIR)$$file" ]; then \
	    echo "Removing: $(DESTDIR)$$file"; rm -f "$(DESTDIR)$$file" || exit 1; fi; \
	done && \
	(cd "$$stage" && find . -type d -path '*/quillory*' | sort -r) | sed 's|^\.||' | \
	while IFS= read -r dir; do rmdir "$(DESTDIR)$$dir" 2>/dev/null || true; done

# build/quillory_X.Y.Z_ARCH.deb
package: build
	cmake --build $(BUILD) --target package

bench: build
	bash bench/run.sh $(BUILD)

# Finding a word across every issue at its largest, against grep -c -i.
bench-find: build
	bash bench/find.sh $(BUILD)

clean:
	rm -rf $(BUILD) build-asan $(WEB_BUILD)

# The browser edition: a separate emscripten build whose folder is the whole site
# (page, module, sample issues). Debian's emscripten finds its node modules only
# through NODE_PATH.
WEB_BUILD ?= build-web
PORT ?= 8000
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

web: deps
	@if [ ! -f $(WEB_BUILD)/build.ninja ]; then \
	  $(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel; fi
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

serve: web
	@echo "Serving $(WEB_BUILD)/site at http://127.0.0.1:$(PORT)/ (Ctrl-C stops)"
	cd $(WEB_BUILD)/site && python3 -m http.server $(PORT) --bind 127.0.0.1

# The browser tests' npm modules, exactly as package-lock.json pins them; the tests
# drive Debian's chromium, so no browser is downloaded.
web-test-deps:
	@if [ ! -d web/test/node_modules/puppeteer-core ] || [ ! -d web/test/node_modules/axe-core ]; then \
	  cd web/test && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund; fi

bench-web: web web-test-deps
	QUILLORY_WEB=$(WEB_BUILD) node web/test/measure.js

web-screenshot: web web-test-deps
	QUILLORY_WEB=$(WEB_BUILD) node web/test/screenshot.js
