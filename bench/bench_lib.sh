# shellcheck shell=bash
# Helpers for measuring a full-screen program in tmux: each program runs in its own
# session of one private tmux server (its own socket, no configuration), at 80x25,
# under the pty relay (pty_relay.py), which keeps a record of every byte the program
# sends to its terminal. Source it; BENCH_TMP is the scratch folder, removed at exit
# together with the server.
#
# A session is named by a short word (reader, less, ...); its record is
# $BENCH_TMP/<name>.out, with .pid, .start and .timeline beside it.

set -u
export LC_ALL=C.UTF-8

BENCH_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The caller may choose the socket, so that it can end the server if this script is
# killed before its own cleanup runs.
BENCH_SOCKET="${BENCH_SOCKET:-quillory-bench-$$-${RANDOM}}"
unset TMUX
BENCH_TMP="$(mktemp -d "${TMPDIR:-/tmp}/quillory-bench.XXXXXX")"
BENCH_TIMEOUT="${BENCH_TIMEOUT:-15}"  # seconds, for every wait
BENCH_QUIET_MS="${BENCH_QUIET_MS:-200}"  # no output for this long: the screen is done
# The interpreter itself, not a version manager's shim that needs our environment.
BENCH_PYTHON="$(python3 -c 'import sys; print(sys.executable)')"

bench_cleanup() {
    tmux -L "$BENCH_SOCKET" kill-server >/dev/null 2>&1
    rm -rf "$BENCH_TMP"
}
trap bench_cleanup EXIT
trap 'exit 130' INT TERM

bench_tmux() { tmux -L "$BENCH_SOCKET" -f /dev/null "$@"; }

bench_log() { echo "bench: $*" >&2; }

bench_fail() {
    echo "bench: FAIL: $*" >&2
    local session
    for session in $(bench_tmux list-sessions -F '#{session_name}' 2>/dev/null); do
        echo "--- pane of $session ---" >&2
        bench_tmux capture-pane -p -t "$session" >&2
    done
    exit 1
}

bench_now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# bench_start NAME DIR PROGRAM ARGS...: PROGRAM in DIR, in session NAME, under the
# relay, with a clean environment that both programs get alike (TERM is BENCH_TERM,
# xterm-256color unless the caller says otherwise). Returns once it runs.
bench_start() {
    local name="$1" dir="$2"; shift 2
    local record="$BENCH_TMP/$name.out" quoted="" word
    rm -f "$record" "$record".*
    for word in "$@"; do quoted+=" $(printf '%q' "$word")"; done
    local command
    command="cd $(printf '%q' "$dir") && exec env -i HOME=$(printf '%q' "$BENCH_TMP")"
    command+=" PATH=/usr/local/bin:/usr/bin:/bin TERM=${BENCH_TERM:-xterm-256color} LANG=C.UTF-8 LC_ALL=C.UTF-8"
    command+=" LESSHISTFILE=- $(printf '%q' "$BENCH_PYTHON") $(printf '%q' "$BENCH_DIR/pty_relay.py")"
    command+=" $(printf '%q' "$record") --$quoted"
    if bench_tmux has-session 2>/dev/null; then
        bench_tmux new-session -d -s "$name" -x 80 -y 25 "$command" || bench_fail "tmux: $name"
    else
        bench_tmux set-option -g status off \; set-option -g default-size 80x25 \; \
            set-option -g remain-on-exit on \; \
            new-session -d -s "$name" -x 80 -y 25 "$command" || bench_fail "tmux: $name"
    fi
    local deadline=$(( $(bench_now_ms) + BENCH_TIMEOUT * 1000 ))
    until [ -s "$record.pid" ]; do
        [ "$(bench_now_ms)" -lt "$deadline" ] || bench_fail "$name did not start"
        sleep 0.01
    done
}

bench_stop() {
    local pid
    pid="$(bench_pid "$1")"
    kill "$pid" 2>/dev/null
    bench_tmux kill-session -t "$1" >/dev/null 2>&1
    return 0
}

bench_pid() { cat "$BENCH_TMP/$1.out.pid"; }

# Bytes the program has written to its terminal so far.
bench_bytes() { stat -c %s "$BENCH_TMP/$1.out"; }

bench_keys() { bench_tmux send-keys -t "$1" "${@:2}"; }

# bench_row NAME ROW: one row (1-based) of the pane as text.
bench_row() { bench_tmux capture-pane -p -t "$1" -S $(( $2 - 1 )) -E $(( $2 - 1 )); }

# bench_wait_row NAME ROW TEXT: until row ROW of the pane holds TEXT (a fixed string).
bench_wait_row() {
    local name="$1" row="$2" text="$3"
    local deadline=$(( $(bench_now_ms) + BENCH_TIMEOUT * 1000 ))
    until bench_row "$name" "$row" | grep -qF -- "$text"; do
        [ "$(bench_now_ms)" -lt "$deadline" ] \
            || bench_fail "$name: row $row never showed '$text'"
        sleep 0.005
    done
}

# bench_wait_quiet NAME: until the program has written nothing for BENCH_QUIET_MS.
bench_wait_quiet() {
    local name="$1" size last quiet_since now
    local deadline=$(( $(bench_now_ms) + BENCH_TIMEOUT * 1000 ))
    last="$(bench_bytes "$name")"
    quiet_since="$(bench_now_ms)"
    while :; do
        sleep 0.01
        size="$(bench_bytes "$name")" now="$(bench_now_ms)"
        if [ "$size" != "$last" ]; then
            last="$size" quiet_since="$now"
        elif [ $(( now - quiet_since )) -ge "$BENCH_QUIET_MS" ]; then
            return 0
        fi
        [ "$now" -lt "$deadline" ] || bench_fail "$name never stopped writing"
    done
}

# bench_step NAME ROW TEXT KEYS...: sends KEYS, waits until row ROW shows TEXT and the
# output has settled; BENCH_STEP_BYTES is what the program wrote for it and
# BENCH_STEP_US the time from the keys reaching it to its last byte. (Variables, not
# output: a failure in a command substitution would not end the script.)
bench_step() {
    local name="$1" row="$2" text="$3"; shift 3
    local before
    bench_wait_quiet "$name"
    before="$(bench_bytes "$name")"
    bench_keys "$name" "$@"
    bench_wait_row "$name" "$row" "$text"
    bench_wait_quiet "$name"
    # shellcheck disable=SC2034  # read by the caller
    BENCH_STEP_BYTES=$(( $(bench_bytes "$name") - before ))
    # shellcheck disable=SC2034
    BENCH_STEP_US=$(( $(bench_last_output_us "$name") - $(bench_last_input_us "$name") ))
}

# CPU time of the program so far, in microseconds: user and system time of all its
# threads from the scheduler's nanosecond count (or, where that is missing, from the
# tick counts of /proc/PID/stat, in steps of 1/CLK_TCK s), less what the relay's child
# used before the exec.
bench_cpu_us() {
    local pid before
    pid="$(bench_pid "$1")"
    before="$(awk '{ print $2 }' "$BENCH_TMP/$1.out.start")"
    if [ -r "/proc/$pid/schedstat" ]; then
        cat /proc/"$pid"/task/*/schedstat | awk -v before="$before" \
            '{ ns += $1 } END { printf "%d\n", (ns - before) / 1000 }'
    else
        sed 's/^.*) //' "/proc/$pid/stat" | awk -v hz="$(getconf CLK_TCK)" -v before="$before" \
            '{ printf "%d\n", ($12 + $13) * 1e6 / hz - before / 1000 }'
    fi
}

# Peak resident memory of the program, in KiB.
bench_peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$(bench_pid "$1")/status"; }

# Proportional set size of the program now, in KiB: its private pages and its share
# of the pages it has in common with other processes.
bench_pss_kib() { bench_pss_of "$(bench_pid "$1")"; }
bench_pss_of() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup"; }
# How many processes other than PID run the program file PID runs (the same file: a
# copy would share its pages and lower its Pss).
bench_other_copies() {
    local exe n=0 p
    exe="$(readlink "/proc/$1/exe")"
    for p in /proc/[0-9]*; do
        [ "${p#/proc/}" != "$1" ] && [ "$(readlink "$p/exe" 2>/dev/null)" = "$exe" ] && n=$((n + 1))
    done
    echo "$n"
}
# Waits up to 30 s until PID's program runs nowhere else; prints the copies left.
bench_wait_alone() {
    local i=0 n
    while n="$(bench_other_copies "$1")" && [ "$n" -gt 0 ] && [ $i -lt 150 ]; do
        i=$((i + 1)); sleep 0.2
    done
    echo "$n"
}
# Its anonymous part (heap, stack, zeroed data), which does not depend on what else
# runs: the pages of files are shared with every other process that maps them.
bench_pss_anon_kib() { awk '/^Pss_Anon:/ { print $2 }' "/proc/$(bench_pid "$1")/smaps_rollup"; }

# How often the program has blocked and woken so far (voluntary context switches of
# all its threads).
bench_wakeups() { bench_wakeups_of "$(bench_pid "$1")"; }
bench_wakeups_of() {
    cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}

# Time of the last output so far, in microseconds since the exec (from the relay).
bench_last_output_us() {
    awk '$1 == "O" { t = $2 } END { printf "%d\n", t / 1000 }' "$BENCH_TMP/$1.out.timeline"
}

# Time at which the relay last passed keys to the program, in microseconds since the exec.
bench_last_input_us() {
    awk '$1 == "I" { t = $2 } END { printf "%d\n", t / 1000 }' "$BENCH_TMP/$1.out.timeline"
}

# The median of the numbers given.
bench_median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
