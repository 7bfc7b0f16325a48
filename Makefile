# The two commands a new user runs: `make run` and `make test`. Both install what is
# missing (as root), configure and build first; each target installs only the packages
# of its purpose.
BUILD ?= build
# Building and running the terminal reader: make run, install, uninstall (libarchive
# reads an archive as a folder of issues).
RUN_PACKAGES := cmake ninja-build g++ libncurses-dev libarchive-dev
# The Debian package: built by its debian/ folder's rules.
PACKAGE_PACKAGES := $(RUN_PACKAGES) build-essential dpkg-dev debhelper
# The browser edition: its compiler and the console font its glyphs are made from
# (npm, for the closure compiler of web/closure, comes with the node packages).
WEB_PACKAGES := cmake ninja-build python3 emscripten console-setup-linux
# Everything the tests use: the unit tests and benchmarks' libraries; tmux, the
# terminfo entries of every terminal type they try (ncurses-term) and the python of
# the slow-terminal test; zip for the archives the end-to-end tests make; the manual's,
# install's and package's checks; the browser the page is tested in and the web server
# it is served from; node and npm for the page's units and the xterm.js test;
# libvterm, a second terminal for the benchmarks.
TEST_PACKAGES := $(PACKAGE_PACKAGES) $(WEB_PACKAGES) libgtest-dev libbenchmark-dev libvterm-dev pkg-config \
	tmux ncurses-term less python3 zip man-db groff-base mandoc lintian devscripts binutils \
	git chromium nginx
# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer (g++'s
# own), and the fuzz targets, which need clang's libFuzzer.
SANITIZE_PACKAGES := $(RUN_PACKAGES) libgtest-dev python3
FUZZ_PACKAGES := $(RUN_PACKAGES) clang libclang-rt-dev
# node and npm, wanted only when npm or node's headers are missing: nodesource's nodejs
# carries its own npm and headers and conflicts with Debian's npm package.
NODE_PACKAGES := nodejs npm
# make bench-find compares the reader's search with ripgrep's too.
FIND_BENCH_PACKAGES := ripgrep
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# install_missing PACKAGES: installs those not installed yet, without the packages
# they only recommend; as another user than root (or with INSTALL_MISSING=no, as the
# tests run make), prints the one apt-get line that would, for root to run (a minimal
# Debian has no sudo).
INSTALL_MISSING ?= yes
define install_missing
@missing=""; for p in $(sort $(1)); do \
  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
if [ -n "$$missing" ]; then \
  if [ "$$(id -u)" = 0 ] && [ "$(INSTALL_MISSING)" = yes ]; then \
    echo "Installing:$$missing"; \
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -qq --no-install-recommends $$missing || exit 1; \
  else \
    echo "Missing packages. As root: apt-get install -y --no-install-recommends$$missing"; exit 1; \
  fi; \
fi
endef

PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: run test build build-reader deps-run deps-package deps-web deps-test deps-sanitize \
	deps-fuzz bench bench-find clean sanitize fuzz install uninstall package package-only package-source \
	web serve web-closure-deps web-test-deps bench-web web-screenshot

# Warnings are errors where we look for them (make test and make sanitize, so CI);
# any other build only prints them.
WERROR ?= OFF
test sanitize: WERROR = ON

run: build-reader
	cd examples && ../$(BUILD)/quillory

test: deps-test build web web-test-deps
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The reader alone, in a build folder that make test may have made already.
build-reader: deps-run
	@if [ ! -f $(BUILD)/build.ninja ]; then \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DQUILLORY_TESTS=OFF -DQUILLORY_BENCH=OFF -DQUILLORY_WERROR=$(WERROR); fi
	cmake --build $(BUILD) -j $(JOBS) --target installable

# Everything: the reader, the tests, the benchmarks.
build: deps-test
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUILLORY_TESTS=ON -DQUILLORY_BROWSER_TESTS=ON -DQUILLORY_BENCH=ON -DQUILLORY_WERROR=$(WERROR) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

deps-run:
	$(call install_missing,$(RUN_PACKAGES))
deps-package:
	$(call install_missing,$(PACKAGE_PACKAGES))
deps-web:
	$(call install_missing,$(WEB_PACKAGES) \
	  $(if $(and $(shell command -v npm),$(shell command -v node)),,$(NODE_PACKAGES)))
deps-sanitize:
	$(call install_missing,$(SANITIZE_PACKAGES))
deps-fuzz:
	$(call install_missing,$(FUZZ_PACKAGES))
deps-test:
	$(call install_missing,$(TEST_PACKAGES) \
	  $(if $(and $(shell command -v npm),$(wildcard /usr/include/node/node.h)),,$(NODE_PACKAGES)))

# The folders that an install would make, staged in a scratch folder ($$stage): the
# list is what this build installs, so no manifest can go stale.
define stage_install
stage="$$(mktemp -d)" && trap 'rm -rf "$$stage"' EXIT && \
DESTDIR="$$stage" cmake --install $(BUILD) --prefix "$(PREFIX)" >/dev/null
endef
# The folders make install created, one a line, so that make uninstall takes back
# those (when empty) and no folder that was there before.
CREATED_FOLDERS = $(BUILD)/install-created-folders

# Into $(DESTDIR)$(PREFIX): bin/quillory, the manual, the README and the sample issues.
install: build-reader
	@$(stage_install) && \
	(cd "$$stage" && find . -mindepth 1 -type d) | sed 's|^\.||' | while IFS= read -r dir; do \
	  [ -d "$(DESTDIR)$$dir" ] || echo "$(DESTDIR)$$dir"; done > "$$stage.folders" && \
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" && \
	cat "$$stage.folders" >> $(CREATED_FOLDERS) && rm -f "$$stage.folders" && \
	sort -u -o $(CREATED_FOLDERS) $(CREATED_FOLDERS)

# Removes what `make install` with the same PREFIX and DESTDIR put there. Of the
# folders, those that make install created and our own (share/doc/quillory) go, and
# only when empty.
uninstall: build-reader
	@$(stage_install) && \
	(cd "$$stage" && find . ! -type d) | sed 's|^\.||' | while IFS= read -r file; do \
	  if [ -e "$(DESTDIR)$$file" ] || [ -L "$(DESTDIR)$$file" ]; then \
	    echo "Removing: $(DESTDIR)$$file"; rm -f "$(DESTDIR)$$file" || exit 1; fi; \
	done && \
	touch $(CREATED_FOLDERS) && \
	(cd "$$stage" && find . -mindepth 1 -type d | sort -r) | sed 's|^\.||' | while IFS= read -r dir; do \
	  case "$$dir" in */quillory|*/quillory/*) ;; *) grep -qxF "$(DESTDIR)$$dir" $(CREATED_FOLDERS) || continue ;; esac; \
	  rmdir "$(DESTDIR)$$dir" 2>/dev/null && echo "Removing: $(DESTDIR)$$dir/"; \
	done; \
	while IFS= read -r dir; do [ ! -d "$$dir" ] || echo "$$dir"; done < $(CREATED_FOLDERS) > "$$stage.folders" && \
	mv "$$stage.folders" $(CREATED_FOLDERS)

# $(PACKAGE_BUILD)/quillory_X.Y.Z_ARCH.deb: the source package's own build (debian/),
# in a copy of the sources as they are (package-source: git's files, committed or not,
# when this is a checkout), so that nothing is written beside this folder. Its tests are
# make test's. package-only builds without installing anything (the install tests).
PACKAGE_BUILD ?= build-package
PACKAGE_SOURCE = $(abspath $(PACKAGE_BUILD))/source/quillory
package: deps-package
	@$(MAKE) --no-print-directory package-only
package-only: package-source
	@set -e; out="$(abspath $(PACKAGE_BUILD))"; rm -f "$$out"/quillory_*.deb; \
	cd "$(PACKAGE_SOURCE)" && DEB_BUILD_OPTIONS="nocheck parallel=$(JOBS)" dpkg-buildpackage -us -uc -b -Pnocheck \
	  > "$$out/dpkg-buildpackage.log" 2>&1 || { tail -40 "$$out/dpkg-buildpackage.log"; exit 1; }; \
	mv "$$out"/source/quillory_*.deb "$$out/" && ls "$$out"/quillory_*.deb
package-source:
	@set -e; rm -rf "$(dir $(PACKAGE_SOURCE))" && mkdir -p "$(PACKAGE_SOURCE)"; \
	if git -C "$(CURDIR)" rev-parse --is-inside-work-tree >/dev/null 2>&1; then \
	  git -C "$(CURDIR)" ls-files -z --cached --others --exclude-standard \
	    | (cd "$(CURDIR)" && tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$(PACKAGE_SOURCE)"; \
	else \
	  tar -C "$(CURDIR)" --exclude='./build' --exclude='./build-*' -cf - . | tar -xf - -C "$(PACKAGE_SOURCE)"; \
	fi

# The unit tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps-sanitize
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_SANITIZE=ON -DQUILLORY_TESTS=ON \
	  -DQUILLORY_BENCH=OFF -DQUILLORY_WERROR=$(WERROR) >/dev/null
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -L unit -j $(JOBS)

# Each fuzz target for a bounded time (FUZZ_SECONDS).
fuzz: deps-fuzz
	bash fuzz/run.sh

bench: build
	bash bench/run.sh $(BUILD)

# Finding a word across every issue at its largest, against grep -c -i and ripgrep.
bench-find: build
	$(call install_missing,$(FIND_BENCH_PACKAGES))
	bash bench/find.sh $(BUILD)

clean:
	rm -rf $(BUILD) build-asan build-fuzz $(PACKAGE_BUILD) $(WEB_BUILD)

# The browser edition: a separate emscripten build; its site/ folder holds only what is
# published (page, scripts, module, font, icons, offline worker, sample issues).
# Debian's emscripten finds its node modules only through NODE_PATH.
WEB_BUILD ?= build-web
PORT ?= 8000
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

web: deps-web web-closure-deps
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DQUILLORY_WERROR=$(WERROR) >/dev/null
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

serve: web
	@echo "Serving $(WEB_BUILD)/site at http://127.0.0.1:$(PORT)/ (Ctrl-C stops)"
	cd $(WEB_BUILD)/site && python3 -m http.server $(PORT) --bind 127.0.0.1

# The closure compiler that shrinks the module's glue, exactly as
# web/closure/package-lock.json pins it (its native build: no Java).
web-closure-deps: deps-web
	@if [ ! -x web/closure/node_modules/google-closure-compiler-linux/compiler ]; then \
	  cd web/closure && npm ci --no-audit --no-fund; fi

# The browser tests' npm modules, exactly as package-lock.json pins them; the tests
# drive Debian's chromium, so no browser is downloaded.
web-test-deps:
	@if [ ! -d web/test/node_modules/puppeteer-core ] || [ ! -d web/test/node_modules/axe-core ]; then \
	  cd web/test && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund; fi

bench-web: web web-test-deps
	QUILLORY_WEB=$(WEB_BUILD) node web/test/measure.js

web-screenshot: web web-test-deps
	QUILLORY_WEB=$(WEB_BUILD) node web/test/screenshot.js
