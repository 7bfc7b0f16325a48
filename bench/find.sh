#!/usr/bin/env bash
# make bench-find: the search across every issue at its largest against grep -c -i,
# inside one process and end to end (the built reader on a pty, against grep and
# ripgrep), and the viewer's search of one largest issue, as a Markdown table kept in
# bench/README-find.md.
#
# Usage: bench/find.sh [BUILD]     (BUILD holds bench/bench_find_bench; default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" 2>/dev/null && pwd)" || { echo "bench-find: no build folder ${1:-build}" >&2; exit 1; }
bench="$build/bench/bench_find_bench"
[ -x "$bench" ] || { echo "bench-find: no $bench (build it first)" >&2; exit 1; }
command -v grep >/dev/null && command -v python3 >/dev/null || { echo "bench-find: grep and python3 are needed" >&2; exit 1; }
command -v rg >/dev/null || { echo "bench-find: ripgrep is needed (apt-get install ripgrep)" >&2; exit 1; }

scratch="$(mktemp -d "${TMPDIR:-/tmp}/quillory-bench-find.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
# Medians of five runs of each; the benchmark makes its files in a folder of its own.
(cd "$scratch" && "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$scratch/find.json" --benchmark_out_format=json >/dev/null 2>"$scratch/bench.log") \
    || { cat "$scratch/bench.log" >&2; echo "bench-find: the benchmark failed" >&2; exit 1; }
python3 "$here/find_e2e.py" "$build/quillory" "$scratch/issues" "$scratch/e2e.json" >/dev/null

python3 - "$scratch/find.json" "$(grep --version | head -n 1)" "$scratch/e2e.json" > "$scratch/table.md" <<'PY'
import json, platform, sys, time
data = json.load(open(sys.argv[1]))
e2e = json.load(open(sys.argv[3]))
medians = {b["run_name"]: b["real_time"] for b in data["benchmarks"] if b.get("aggregate_name") == "median"}
def ms(name):
    return medians[name]
scan, grep = ms("BM_ArchiveScan/real_time"), ms("BM_GrepCountI/real_time")
absent, grep_absent = ms("BM_ArchiveScanAbsent/real_time"), ms("BM_GrepCountIAbsent/real_time")
cpu = data["context"].get("cpu_info", "") or platform.processor()
print("Every issue at its largest: 22 files of 10000 lines of 255 characters (CR LF), 57 MB, "
      "in the page cache; %s as `grep -c -i WORD QEX-1.TXT ... QEX-22.TXT` with LC_ALL=C, "
      "started from the benchmark in the same run; end to end, the built reader at 80×25 on a pty "
      "(TERM=xterm-256color) from the Enter that starts the search to the list's count line, or "
      "to the no-match message's first frame, beside grep and %s (`rg -c -i`, `-j1` for one thread) "
      "started from Python. Medians of 5 runs, wall time." % (sys.argv[2], e2e["rg_version"]))
print()
print("| Search | quillory, ms | grep -c -i, ms | quillory ÷ grep | goal |")
print("|---|---:|---:|---:|---|")
print("| every issue, a word in 110 lines (mixed case) | %.1f | %.1f | %.2f | under 150 ms, within 2× grep |" % (scan, grep, scan / grep))
print("| every issue, a word in none | %.1f | %.1f | %.2f | under 150 ms, within 2× grep |" % (absent, grep_absent, absent / grep_absent))
for name, what in (("present", "a word in 110 lines"), ("absent", "a word in none, to the message's first frame")):
    row = e2e[name]
    print("| end to end, keys in and the answer on the screen (the reader on a pty): %s | %.1f | %.1f | %.2f | at most 1.0× grep; within 3× ripgrep -j1: %.1f ms, %.2f× (ripgrep on every core: %.1f ms) |" % (
        what, row["quillory"], row["grep"], row["quillory"] / row["grep"], row["rg1"], row["quillory"] / row["rg1"], row["rg"]))
print("| viewer, one largest issue: the next match, 2000 lines on | %.2f | — | — | under 5 ms |" % ms("BM_ViewerSearchNext"))
print("| viewer, one largest issue: a word in none (every line) | %.2f | — | — | under 5 ms |" % ms("BM_ViewerSearchAbsent"))
print()
print("Measured %s on %s (%d processors), Linux %s. Reproduce with `make bench-find`." % (
    time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), platform.machine(),
    data["context"].get("num_cpus", 0), platform.release()))
PY
cp "$scratch/table.md" "$here/README-find.md"
cat "$here/README-find.md"
