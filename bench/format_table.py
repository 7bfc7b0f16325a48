#!/usr/bin/env python3
"""Turns the figures of one bench run into the Markdown table.

Usage: format_table.py RESULTS LOAD_JSON|- ABOUT

RESULTS holds "key value" lines (compare_less.sh, plus "plain_read_us" when the load
benchmark was missing); LOAD_JSON is the load benchmark's JSON output, or "-" for none;
ABOUT is one line on where and when the run was made.
"""

import json
import sys


def read_results(path):
    results = {}
    with open(path) as lines:
        for line in lines:
            key, _, value = line.rstrip("\n").partition(" ")
            if key:
                results[key] = value
    return results


def number(results, key):
    value = results.get(key, "")
    try:
        return float(value)
    except ValueError:
        return None


def cell(value, digits=0):
    if value is None:
        return "—"
    return f"{value:,.{digits}f}"


def ratio(ours, theirs):
    if ours is None or theirs is None or theirs == 0:
        return "—"
    return f"{ours / theirs:.2f}"


def row(what, ours, theirs, digits=0):
    return f"| {what} | {cell(ours, digits)} | {cell(theirs, digits)} | {ratio(ours, theirs)} |"


def percent(r, key, seconds):
    value = number(r, key)
    return None if value is None else 100 * value / 1e6 / seconds


def alone(r):
    ours, theirs = number(r, "reader.menu_pss_others"), number(r, "less.pss_others")
    if ours == 0 and theirs == 0:
        return "measured with no other copy of either program running"
    return "measured with %s other copies of quillory and %s of less running" % (
        cell(ours), cell(theirs))


def against_less(r):
    def ms(key):
        value = number(r, key)
        return None if value is None else value / 1000

    idle_s = (number(r, "idle_wall_us") or 5e6) / 1e6
    lines = [
        "| Measure | quillory | less | quillory ÷ less |",
        "|---|---:|---:|---:|",
        row("Bytes to the terminal: first screen (quillory: its opening screen; less: the first page)",
            number(r, "reader.first_bytes"), number(r, "less.first_bytes")),
        row("Bytes: the viewer's first page, from the key that ends the no-index message"
            " (Scanning popup included); less: its first page",
            number(r, "reader.viewer_first_bytes"), number(r, "less.first_bytes")),
        row("Bytes: from the key that ends the opening screen to the no-index message"
            " (issue menu, growing popup); less has no such screens",
            number(r, "reader.to_no_index_bytes"), None),
        row("Bytes: one line down (Down)",
            number(r, "reader.line_down_bytes"), number(r, "less.line_down_bytes")),
        row("Bytes: one page down (PgDn: 21 lines; less 24)",
            number(r, "reader.page_down_bytes"), number(r, "less.page_down_bytes")),
        row("Bytes: one page up (PgUp)",
            number(r, "reader.page_up_bytes"), number(r, "less.page_up_bytes")),
        row("Bytes: the last page (Ctrl-PgDn; less: G)",
            number(r, "reader.last_page_bytes"), number(r, "less.last_page_bytes")),
        row("Bytes: the issue menu's arrival on the sample issues, tmux-256color in tmux"
            " (docs/terminals.md)", number(r, "reader.menu_bytes_tmux"), None),
        row("Bytes: the same, xterm-256color in a terminal that repeats a glyph by REP (libvterm)",
            number(r, "reader.menu_bytes_xterm_repeating"), None),
        row("CPU per key in the viewer (Down), 80×25, µs (median of 5 runs of 300 keys)",
            number(r, "reader.cpu_per_key_80x25_us"), None, 1),
        row("CPU per key in the viewer (Down), in a terminal of 300×100 (the same 80×25 of change), µs",
            number(r, "reader.cpu_per_key_300x100_us"), None, 1),
        row("Wall time from exec to the first screen, ms (median)",
            ms("reader.start_wall_us"), ms("less.start_wall_us"), 1),
        row("CPU time from exec to the first screen, ms (median)",
            ms("reader.start_cpu_us"), ms("less.start_cpu_us"), 1),
        row("Wall time from exec to the viewer's first page, ms, the waits for the two keys"
            " left out (the no-index message grows open in timed frames; the Scanning popup opens"
            " at once, as the key that ended the message waits for the viewer); less: to its first page",
            ms("reader.to_viewer_wall_us"), ms("less.start_wall_us"), 1),
        row("CPU time from exec to the viewer's first page, ms; less: to its first page",
            ms("reader.to_viewer_cpu_us"), ms("less.start_cpu_us"), 1),
        row("Peak memory at the first screen (VmHWM), KiB",
            number(r, "reader.start_peak_kib"), number(r, "less.start_peak_kib")),
        row("Peak memory with the largest issue at its last page (VmHWM), KiB",
            number(r, "reader.peak_kib"), number(r, "less.peak_kib")),
        row(f"CPU while idle at the last page over {idle_s:.1f} s, ms",
            ms("reader.idle_cpu_us"), ms("less.idle_cpu_us"), 1),
        row("CPU while idle, % of one processor",
            percent(r, "reader.idle_cpu_us", idle_s), percent(r, "less.idle_cpu_us", idle_s), 2),
        row("Pss alone at the issue menu (less: at its first page), KiB, " + alone(r) + "; the"
            " pages of files count less the more other processes share them",
            number(r, "reader.menu_pss_kib"), number(r, "less.pss_kib")),
        row("Of that, anonymous memory (heap, stack, zeroed data), KiB",
            number(r, "reader.menu_pss_anon_kib"), number(r, "less.pss_anon_kib")),
        row("Pss with the largest issue at its last page, KiB",
            number(r, "reader.large_pss_kib"), number(r, "less.large_pss_kib")),
    ]
    waits = (
        ("opening", "the opening screen"),
        ("menu", "the issue menu"),
        ("menu_nomouse", "the issue menu without a mouse (TERM=linux)"),
        ("message", "the no-index message"),
        ("viewer", "the viewer"),
    )
    for key, what in waits:
        lines.append(row(f"Wakeups waiting at {what} over {idle_s:.0f} s (less: at its page)",
                         number(r, f"reader.wakeups_{key}"), number(r, "less.wakeups_page")))
    return lines


def many_rows(r):
    """Many programs waiting in one tmux server: the totals and the figures for one."""
    count = number(r, "many_reader.count")
    if count is None:
        return []
    seconds = number(r, "many_seconds") or 10
    lines = [
        f"| {count:.0f} programs in one tmux server, each at 80×25, over {seconds:.0f} s"
        " (quillory in its viewer, less at its first page) | quillory | less | quillory ÷ less |",
        "|---|---:|---:|---:|",
    ]

    def both(key):
        return number(r, f"many_reader.{key}"), number(r, f"many_less.{key}")

    def per(value, scale):
        return None if value is None else value / scale

    cpu, less_cpu = both("cpu_us")
    woke, less_woke = both("wakeups")
    pss, less_pss = both("pss_kib")
    tmux, less_tmux = both("tmux_cpu_us")
    less_count = number(r, "many_less.count") or count
    lines += [
        row("CPU time of all of them, ms", per(cpu, 1000), per(less_cpu, 1000), 1),
        row("CPU time per program, µs per second", per(cpu, count * seconds),
            per(less_cpu, less_count * seconds), 1),
        row("Wakeups of all of them", woke, less_woke),
        row("Wakeups per program per second", per(woke, count * seconds),
            per(less_woke, less_count * seconds), 2),
        row("The tmux server's CPU time meanwhile, ms", per(tmux, 1000), per(less_tmux, 1000), 1),
        row("Pss of all of them, MiB", per(pss, 1024), per(less_pss, 1024), 1),
        row("Pss per program, KiB", per(pss, count), per(less_pss, less_count)),
    ]
    return lines


def load_rows(r, load_json):
    """The loader against a plain line read, from the load benchmark when there is one."""
    lines = [
        "| Loading the largest issue (10000 lines of 255 characters) | quillory | plain line read | quillory ÷ plain |",
        "|---|---:|---:|---:|",
    ]
    plain_ms = None
    if load_json is not None:
        every = load_json.get("benchmarks", [])
        marks = [b for b in every if b.get("aggregate_name") == "median"]
        marks = marks or [b for b in every if b.get("run_type", "iteration") == "iteration"]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
        to_ms = lambda b: b["cpu_time"] * scale.get(b.get("time_unit", "ns"), 1e-6)
        plain = [b for b in marks if "plain" in b["name"].lower()]
        plain_ms = to_ms(plain[0]) if plain else None
        for mark in marks:
            if mark in plain:
                continue
            name = mark.get("run_name", mark["name"]).removeprefix("BM_")
            what = "median CPU per load" if "aggregate_name" in mark else "CPU per load"
            lines.append(row(f"load benchmark {name}: {what}, ms", to_ms(mark), plain_ms, 2))
    else:
        plain_us = number(r, "plain_read_us")
        plain_ms = None if plain_us is None else plain_us / 1000
    load_cpu = number(r, "reader.load_cpu_us")
    load_wall = number(r, "reader.load_wall_us")
    lines.append(row("The program: CPU from the key that ends the no-index message to the viewer's"
                     " first page (loading, Scanning popup, drawing), ms",
                     None if load_cpu is None else load_cpu / 1000, plain_ms, 2))
    lines.append(row("The program: wall time for the same, ms (the Scanning popup opens at once:"
                     " the key that ended the message waits for the viewer)",
                     None if load_wall is None else load_wall / 1000, None, 1))
    if plain_ms is not None:
        source = "the load benchmark's" if load_json is not None else "a compiled getline loop's"
        lines.append("")
        lines.append(f"The plain line read is {source} read of the same file into one string per line.")
    return lines


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: format_table.py RESULTS LOAD_JSON|- ABOUT")
    results = read_results(sys.argv[1])
    load_json = None
    if sys.argv[2] != "-":
        with open(sys.argv[2]) as source:
            load_json = json.load(source)
    out = [
        "### quillory against less",
        "",
        f"Both in tmux {results.get('tmux_version', '?')} at 80×25, TERM=xterm-256color,"
        f" under the same pty recorder; less {results.get('less_version', '?')} as `less FILE`."
        " The file is a generated issue without an index, prose wrapped into 2000 lines of"
        " 20 to 74 characters, no two alike (CR LF line ends), for the bytes, times and"
        " wakeups, and the largest issue the reader holds (10000 lines of 255 characters)"
        " for memory, idling and loading. Wakeups are the voluntary context switches the"
        " kernel counts; Pss is the proportional set size of /proc/PID/smaps_rollup.",
        "",
    ]
    out += against_less(results)
    out += [""]
    many = many_rows(results)
    if many:
        out += many + [""]
    out += load_rows(results, load_json)
    out += ["", sys.argv[3], ""]
    print("\n".join(out))


if __name__ == "__main__":
    main()
