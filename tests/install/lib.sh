# Helpers for the install and package tests: . "$(dirname "$0")/lib.sh"
# Each script gets the source folder as $1, the build folder as $2, the version as $3.
set -u
export LC_ALL=C.UTF-8
SOURCE="$(realpath "$1")" BUILD="$(realpath "$2")" VERSION="$3"
TMP="$(mktemp -d "${TMPDIR:-/tmp}/quillory-install.XXXXXX")"
trap 'rm -rf "$TMP"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "  - $*"; }
pass() { echo "PASS: $(basename "$0")"; exit 0; }
# ctest counts this status as a skip (SKIP_RETURN_CODE), not a pass.
skip() { echo "SKIP: $(basename "$0"): $*"; exit 77; }
# needs COMMAND...: skips the test where one of them is missing.
needs() {
    local command
    for command in "$@"; do
        command -v "$command" >/dev/null 2>&1 || skip "$command is not installed"
    done
}

# What an install puts under its prefix, with each file's mode, sorted.
expected_files() {
    cat <<'LIST'
755 bin/quillory
644 share/doc/quillory/README.md.gz
644 share/doc/quillory/changelog.gz
644 share/doc/quillory/copyright
644 share/doc/quillory/examples/QEX-1.TXT
644 share/doc/quillory/examples/QEX-2.TXT
644 share/doc/quillory/examples/QEX-3.TXT
644 share/doc/quillory/examples/QEX-5.TXT
644 share/doc/quillory/examples/README.md
644 share/man/man1/quillory.1.gz
LIST
}

# installed_files ROOT: the files and links under ROOT, as expected_files lists them.
installed_files() {
    (cd "$1" && find . ! -type d -printf '%m %P\n') | sort -k2
}

# A make of the project's own Makefile, free of the outer make's job server. Its
# builds run at the lowest priority and on half the cores: the end-to-end tests that
# run beside them time keys and clicks.
package_jobs=$(( ($(nproc) + 1) / 2 ))
# It installs no package: what is missing makes it fail.
quiet_make() {
    env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL nice -n 19 \
        make --no-print-directory JOBS="$package_jobs" INSTALL_MISSING=no "$@"
}
project_make() { quiet_make -C "$SOURCE" BUILD="$BUILD" "$@"; }

# manual_examples FILE.gz: the sample issues' folder that the manual names.
manual_examples() { gzip -dc "$1" | sed -n 's/^\.I \(.*\/examples\)$/\1/p'; }

# gzip_reproducible FILE: compressed at the highest level, without name or time.
gzip_reproducible() {
    local flags mtime level
    gzip -t "$1" || return 1
    read -r flags mtime level < <(od -An -j3 -N6 -tu1 "$1" | awk '{ print $1, $2 + $3 + $4 + $5, $6 }')
    [ $((flags & 8)) = 0 ] && [ "$mtime" = 0 ] && [ "$level" = 2 ]
}
