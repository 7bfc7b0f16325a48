#!/usr/bin/env bash
# The reader and less, measured alike: both in tmux at 80x25 with TERM=xterm-256color,
# under the same pty relay, on the same generated issue. Prints one "key value" line
# per figure (run.sh turns them into the table); progress goes to standard error.
#
# Usage: bench/compare_less.sh READER [RUNS]
#
# The issue has no index, so the reader goes from its opening screen through the
# issue menu (the Enter that ends the opening screen stays pending and opens issue 1)
# to the no-index message and then to its viewer at line 1; less opens the same file,
# whose CR LF line ends it shows without a trace. Every line is at most 74 characters,
# so both show whole lines, unwrapped; they differ only in page height (21 rows
# against 24).
#
# A step's bytes are those written between a key and the moment the expected line is
# on the pane and the program has been silent for BENCH_QUIET_MS.
. "$(dirname "$0")/bench_lib.sh"

reader="$(realpath "${1:?usage: $0 READER [RUNS]}")"
runs="${2:-11}"
less_program="$(command -v less)" || bench_fail "less is not installed"
[ -x "$reader" ] || bench_fail "no reader at $reader"

result() { echo "$1 $2"; }

small="$BENCH_TMP/small" large="$BENCH_TMP/large"
mkdir -p "$small" "$large"
"$BENCH_PYTHON" "$BENCH_DIR/make_issue.py" "$small/QEX-1.TXT" 2000 20 74
# The largest issue the reader holds: 10000 lines of 255 characters.
"$BENCH_PYTHON" "$BENCH_DIR/make_issue.py" "$large/QEX-1.TXT" 10000 255 255

# The reader's screens, by a row and a text that only that screen shows there.
READER_OPENING=(25 "Press any key when ready")
READER_NO_INDEX=(10 "does not contain the")
READER_MENU=(25 "Select the magazine you want to view")
reader_page() { echo "│  $1 "; }  # a page row that starts with line number $1

# start_once NAME ROW TEXT DIR PROGRAM...: starts the program once, taking the time of
# its last output before it fell silent (µs from the exec), its CPU time when TEXT was
# first seen on row ROW (µs), the bytes of that first screen and its peak memory.
declare -A walls cpus sizes peaks
start_once() {
    local name="$1" row="$2" text="$3" dir="$4"; shift 4
    bench_start "$name" "$dir" "$@"
    bench_wait_row "$name" "$row" "$text"
    cpus[$name]+=" $(bench_cpu_us "$name")"
    bench_wait_quiet "$name"
    walls[$name]+=" $(bench_last_output_us "$name")" sizes[$name]+=" $(bench_bytes "$name")"
    peaks[$name]+=" $(bench_peak_kib "$name")"
    bench_stop "$name"
}

# The two programs take turns, so that both meet the machine in the same state; the
# medians of the RUNS starts of each are the results.
bench_log "start-up, $runs runs each"
for ((i = 0; i < runs; i++)); do
    start_once reader "${READER_OPENING[@]}" "$small" "$reader"
    start_once less 1 "00001 " "$small" "$less_program" QEX-1.TXT
done
for name in reader less; do
    # shellcheck disable=SC2086  # the lists are words
    result "$name.start_peak_kib" "$(bench_median ${peaks[$name]})"
    # shellcheck disable=SC2086
    result "$name.start_wall_us" "$(bench_median ${walls[$name]})"
    # shellcheck disable=SC2086
    result "$name.start_cpu_us" "$(bench_median ${cpus[$name]})"
    # shellcheck disable=SC2086
    result "$name.first_bytes" "$(bench_median ${sizes[$name]})"
done

bench_log "scrolling: the reader"
bench_start reader "$small" "$reader"
bench_wait_row reader "${READER_OPENING[@]}"
bench_wait_quiet reader
busy_us="$(bench_last_output_us reader)"
bench_step reader "${READER_NO_INDEX[@]}" Enter
result reader.to_no_index_bytes "$BENCH_STEP_BYTES"
busy_us=$(( busy_us + BENCH_STEP_US ))
bench_step reader 3 "$(reader_page 00001)" Space
result reader.viewer_first_bytes "$BENCH_STEP_BYTES"
# Start to the viewer with the waits for the two keys left out: the time the reader
# was at work (wall) and its CPU (which includes a little idling between the screens).
result reader.to_viewer_wall_us $(( busy_us + BENCH_STEP_US ))
result reader.to_viewer_cpu_us "$(bench_cpu_us reader)"
bench_step reader 3 "$(reader_page 00002)" Down
result reader.line_down_bytes "$BENCH_STEP_BYTES"
bench_step reader 3 "$(reader_page 00023)" NPage
result reader.page_down_bytes "$BENCH_STEP_BYTES"
bench_step reader 3 "$(reader_page 00002)" PPage
result reader.page_up_bytes "$BENCH_STEP_BYTES"
bench_step reader 23 "$(reader_page 02000)" C-NPage
result reader.last_page_bytes "$BENCH_STEP_BYTES"
bench_stop reader

bench_log "scrolling: less"
bench_start less "$small" "$less_program" QEX-1.TXT
bench_wait_row less 1 "00001 "
bench_step less 1 "00002 " Down
result less.line_down_bytes "$BENCH_STEP_BYTES"
bench_step less 1 "00026 " NPage
result less.page_down_bytes "$BENCH_STEP_BYTES"
bench_step less 1 "00002 " PPage
result less.page_up_bytes "$BENCH_STEP_BYTES"
bench_step less 24 "02000 " G
result less.last_page_bytes "$BENCH_STEP_BYTES"
bench_stop less

bench_log "the largest issue: loading, peak memory, idling"
bench_start reader "$large" "$reader"
bench_start less "$large" "$less_program" QEX-1.TXT
bench_wait_row reader "${READER_OPENING[@]}"
bench_step reader "${READER_NO_INDEX[@]}" Enter
cpu_before="$(bench_cpu_us reader)"
bench_step reader 3 "$(reader_page 00001)" Space
result reader.load_cpu_us $(( $(bench_cpu_us reader) - cpu_before ))
result reader.load_wall_us "$BENCH_STEP_US"
# Both at their last page: less has then read the whole file too.
bench_step reader 23 "$(reader_page 10000)" C-NPage
bench_wait_row less 1 "00001 "
bench_step less 25 "(END)" G
result reader.peak_kib "$(bench_peak_kib reader)"
result less.peak_kib "$(bench_peak_kib less)"
result reader.large_pss_kib "$(bench_pss_kib reader)"
result less.large_pss_kib "$(bench_pss_kib less)"

idle_seconds=5
bench_wait_quiet reader
bench_wait_quiet less
reader_before="$(bench_cpu_us reader)" less_before="$(bench_cpu_us less)"
idle_start="$(date +%s%N)"
sleep "$idle_seconds" & wait $!  # a signal ends the wait, and the run with it
reader_after="$(bench_cpu_us reader)" less_after="$(bench_cpu_us less)"
idle_end="$(date +%s%N)"
result idle_wall_us $(( (idle_end - idle_start) / 1000 ))
result reader.idle_cpu_us $(( reader_after - reader_before ))
result less.idle_cpu_us $(( less_after - less_before ))
bench_stop reader
bench_stop less

bench_log "Pss: the reader alone at its issue menu, less alone at its first page"
bench_start reader "$small" "$reader"
bench_wait_row reader "${READER_OPENING[@]}"
bench_step reader "${READER_MENU[@]}" Home  # kept by the menu, where it moves nothing
result reader.menu_pss_others "$(bench_wait_alone "$(bench_pid reader)")"
result reader.menu_pss_kib "$(bench_pss_kib reader)"
result reader.menu_pss_anon_kib "$(bench_pss_anon_kib reader)"
bench_stop reader
bench_start less "$small" "$less_program" QEX-1.TXT
bench_wait_row less 1 "00001 "
bench_wait_quiet less
result less.pss_others "$(bench_wait_alone "$(bench_pid less)")"
result less.pss_kib "$(bench_pss_kib less)"
result less.pss_anon_kib "$(bench_pss_anon_kib less)"
bench_stop less

# Every wait at once, each program in a session of its own, over one spell.
bench_log "wakeups: each wait over ${idle_seconds} s"
waits=(opening menu menu_nomouse message viewer)
for wait in "${waits[@]}"; do
    if [ "$wait" = menu_nomouse ]; then
        BENCH_TERM=linux bench_start "w_$wait" "$small" "$reader"  # a terminal without a mouse
    else
        bench_start "w_$wait" "$small" "$reader"
    fi
    bench_wait_row "w_$wait" "${READER_OPENING[@]}"
    case "$wait" in
        menu*) bench_step "w_$wait" "${READER_MENU[@]}" Home ;;
        message) bench_step "w_$wait" "${READER_NO_INDEX[@]}" Enter ;;
        viewer) bench_step "w_$wait" "${READER_NO_INDEX[@]}" Enter
                bench_step "w_$wait" 3 "$(reader_page 00001)" Space ;;
    esac
done
bench_start w_less "$small" "$less_program" QEX-1.TXT
bench_wait_row w_less 1 "00001 "
declare -A woken
for name in "${waits[@]/#/w_}" w_less; do
    bench_wait_quiet "$name"
    woken[$name]="$(bench_wakeups "$name")"
done
sleep "$idle_seconds" & wait $!
for name in "${waits[@]/#/w_}" w_less; do
    if [ "$name" = w_less ]; then key=less.wakeups_page; else key="reader.wakeups_${name#w_}"; fi
    result "$key" $(( $(bench_wakeups "$name") - ${woken[$name]} ))
    bench_stop "$name"
done

result tmux_version "$(tmux -V | sed 's/^tmux //')"
result less_version "$("$less_program" --version | sed -n '1s/^less \([0-9.]*\).*/\1/p')"
