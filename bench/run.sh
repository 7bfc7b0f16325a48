#!/usr/bin/env bash
# make bench: the reader measured against less, printed as one Markdown table and kept
# in bench/README-table.md.
#
# Usage: bench/run.sh [BUILD]     (BUILD holds quillory and bench/; default: build)
#
# The terminal figures come from compare_less.sh (both programs in tmux at 80x25 under
# a pty recorder) and many_readers.sh (BENCH_MANY readers, 200 unless set, and as many
# less in one tmux server); the cost of loading comes from the load benchmark when it
# was built, otherwise from a compiled plain getline loop over the same largest issue.
# About 80 s in all; every wait has a timeout and the whole run is cut off after
# BENCH_LIMIT seconds. Needs tmux, less and python3 besides the build.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" 2>/dev/null && pwd)" || { echo "bench: no build folder ${1:-build}" >&2; exit 1; }
reader="$build/quillory"
limit="${BENCH_LIMIT:-420}"
started="$(date +%s)"

for tool in tmux less python3; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 1; }
done
[ -x "$reader" ] || { echo "bench: no reader at $reader (build it first)" >&2; exit 1; }

scratch="$(mktemp -d "${TMPDIR:-/tmp}/quillory-bench-run.XXXXXX")"
# The comparison cleans up after itself; this is for when it was killed outright.
export BENCH_SOCKET="quillory-bench-$$-${RANDOM}"
trap 'tmux -L "$BENCH_SOCKET" kill-server >/dev/null 2>&1; rm -rf "$scratch"' EXIT
results="$scratch/results"

timeout -k 5 "$limit" bash "$here/compare_less.sh" "$reader" > "$results" \
    || { echo "bench: the comparison with less failed or ran out of time" >&2; exit 1; }

left=$(( limit - ($(date +%s) - started) ))
timeout -k 5 "$(( left > 10 ? left : 10 ))" bash "$here/many_readers.sh" "$reader" \
    "${BENCH_MANY:-200}" 10 >> "$results" \
    || { echo "bench: the many-readers run failed or ran out of time" >&2; exit 1; }

# The bytes of each action under each TERM (docs/terminals.md's table, rewritten) and
# the CPU per key at two terminal sizes.
echo "bench: bytes under each TERM, CPU per key" >&2
mkdir -p "$scratch/issues"
python3 "$here/make_issue.py" "$scratch/issues/QEX-1.TXT" 2000 20 74
left=$(( limit - ($(date +%s) - started) ))
BENCH_ISSUES="$scratch/issues" timeout -k 5 "$(( left > 10 ? left : 10 ))" python3 "$here/terminal_rows.py" \
    "$reader" "$here/../examples" "$build/bench/bench_vterm_run" "$results" "$here/../docs/terminals.md" >/dev/null \
    || { echo "bench: the bytes under each TERM failed or ran out of time" >&2; exit 1; }

load_json=-
load_bench=""
for candidate in "$build/bench/bench_load_bench" "$build/bench/load_bench"; do
    [ -x "$candidate" ] && { load_bench="$candidate"; break; }
done
if [ -n "$load_bench" ]; then
    echo "bench: load benchmark ($(basename "$load_bench"))" >&2
    left=$(( limit - ($(date +%s) - started) ))
    # It works in a folder of its own making; the JSON goes to a file so that its
    # console report on standard error cannot mix with it.
    (cd "$scratch" && timeout -k 5 "$(( left > 10 ? left : 10 ))" "$load_bench" \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_out="$scratch/load.json" --benchmark_out_format=json >/dev/null) \
        || { echo "bench: the load benchmark failed" >&2; exit 1; }
    load_json="$scratch/load.json"
else
    echo "bench: no load benchmark built; a plain getline loop stands in for the plain read" >&2
    python3 "$here/make_issue.py" "$scratch/QEX-1.TXT" 10000 255 255
    cat > "$scratch/plain_read.cpp" <<'EOF'
// The plain read: every line of the file into a string of its own; the fastest of 20
// reads, in microseconds.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int, char** argv) {
    long best = -1;
    for (int run = 0; run < 20; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::ifstream file(argv[1], std::ios::binary);
        std::vector<std::string> lines;
        lines.reserve(10000);
        std::string line;
        while (std::getline(file, line, '\r')) {
            if (file.peek() == '\n') file.get();
            lines.push_back("  " + line);
        }
        const long us = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start).count();
        if (best < 0 || us < best) best = us;
    }
    std::printf("%ld\n", best);
}
EOF
    "${CXX:-g++}" -std=c++20 -O2 -o "$scratch/plain_read" "$scratch/plain_read.cpp" \
        || { echo "bench: could not build the plain read" >&2; exit 1; }
    echo "plain_read_us $("$scratch/plain_read" "$scratch/QEX-1.TXT")" >> "$results"
fi

cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
about="Measured $(date -u '+%Y-%m-%d %H:%M UTC') on ${cpu:-an unknown processor} ($(nproc) processors),"
about+=" Linux $(uname -r), build type $(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)."
about+=" Reproduce with \`make bench\` ($(( $(date +%s) - started )) s)."

table="$(python3 "$here/format_table.py" "$results" "$load_json" "$about")" || exit 1
printf '%s\n' "$table" > "$here/README-table.md"
# docs/terminals.md's sentence on varied prose, from the same run.
python3 - "$results" "$here/../docs/terminals.md" <<'PY'
import re, sys
r = dict(line.split(" ", 1) for line in open(sys.argv[1]).read().splitlines() if " " in line)
n = lambda key: "{:,}".format(int(float(r[key])))
text = ("one line down costs %s bytes (less %s: %s) and one page down %s (less: %s, for 24 lines to our 21)"
        % (n("reader.line_down_bytes"), r.get("less_version", "?").strip(), n("less.line_down_bytes"),
           n("reader.page_down_bytes"), n("less.page_down_bytes")))
doc = open(sys.argv[2]).read()
doc = re.sub(r"(<!-- prose: make bench writes this -->).*?(<!-- /prose -->)", lambda m: m.group(1) + text + m.group(2),
             doc, flags=re.S)
open(sys.argv[2], "w").write(doc)
PY
printf '%s\n' "$table"
