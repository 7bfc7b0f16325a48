#!/usr/bin/env bash
# Many readers on one host: COUNT readers in one tmux server, each in a window of its
# own at 80x25 and waiting in its viewer, then over SECONDS the CPU time and the
# wakeups of all of them and the sum of their Pss; then the same for COUNT `less` at
# their first page. Prints "key value" lines as compare_less.sh does; progress goes to
# standard error.
#
# Usage: bench/many_readers.sh READER [COUNT] [SECONDS]
#
# The programs run straight in their windows (no pty relay), from one folder holding
# the same generated issue for all. Every wait has a deadline, and the server with
# every program in it goes away when the script ends, however it ends.
. "$(dirname "$0")/bench_lib.sh"

reader="$(realpath "${1:?usage: $0 READER [COUNT] [SECONDS]}")"
count="${2:-200}"
seconds="${3:-10}"
less_program="$(command -v less)" || bench_fail "less is not installed"
[ -x "$reader" ] || bench_fail "no reader at $reader"
# Starting them all and waiting on all of them takes longer than one program's wait.
many_timeout=$(( BENCH_TIMEOUT + count / 4 ))

result() { echo "$1 $2"; }

issue="$BENCH_TMP/many"
mkdir -p "$issue"
"$BENCH_PYTHON" "$BENCH_DIR/make_issue.py" "$issue/QEX-1.TXT" 2000 20 74

# many_start PREFIX PROGRAM ARGS...: COUNT windows PREFIX1 .. PREFIXn in session
# PREFIX, each running the program (exec'd, so the pane's pid is the program's).
many_start() {
    local prefix="$1" quoted="" word n command
    shift
    for word in "$@"; do quoted+=" $(printf '%q' "$word")"; done
    command="cd $(printf '%q' "$issue") && exec env -i HOME=$(printf '%q' "$BENCH_TMP")"
    command+=" PATH=/usr/local/bin:/usr/bin:/bin TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8"
    command+=" LESSHISTFILE=-$quoted"
    bench_tmux set-option -g status off \; set-option -g default-size 80x25 \; \
        set-option -g remain-on-exit on \; \
        new-session -d -s "$prefix" -n "${prefix}1" -x 80 -y 25 "$command" \
        || bench_fail "tmux: $prefix"
    for ((n = 2; n <= count; n++)); do
        bench_tmux new-window -d -t "$prefix:" -n "$prefix$n" "$command" \
            || bench_fail "tmux: window $prefix$n"
    done
}

# many_pids PREFIX: the programs' pids, one a line; fails when one of them has ended.
many_pids() {
    local dead
    dead="$(bench_tmux list-panes -s -t "$1" -F '#{pane_dead}' | grep -c 1)"
    [ "$dead" -eq 0 ] || bench_fail "$1: $dead programs ended"
    bench_tmux list-panes -s -t "$1" -F '#{pane_pid}'
}

# many_wait PREFIX ROW TEXT: until every window of the session shows TEXT on ROW. One
# tmux command a round captures the row of every window still waited for.
many_wait() {
    local prefix="$1" row="$2" text="$3" n i line
    local deadline=$(( $(bench_now_ms) + many_timeout * 1000 ))
    local -a waiting=() left=() capture=() rows=()
    for ((n = 1; n <= count; n++)); do waiting+=("$n"); done
    while :; do
        capture=()
        for n in "${waiting[@]}"; do
            capture+=(capture-pane -p -t "$prefix:$prefix$n" -S $(( row - 1 )) -E $(( row - 1 )) \;)
        done
        mapfile -t rows < <(bench_tmux "${capture[@]}")
        left=()
        for i in "${!waiting[@]}"; do
            line="${rows[$i]-}"
            [[ "$line" == *"$text"* ]] || left+=("${waiting[$i]}")
        done
        waiting=(${left[@]+"${left[@]}"})
        [ "${#waiting[@]}" -eq 0 ] && return 0
        [ "$(bench_now_ms)" -lt "$deadline" ] \
            || bench_fail "$prefix: ${#waiting[@]} windows never showed '$text' on row $row"
        sleep 0.1
    done
}

# many_keys PREFIX KEYS...: the same keys to every window, in one tmux command.
many_keys() {
    local prefix="$1" n
    local -a send=()
    shift
    for ((n = 1; n <= count; n++)); do send+=(send-keys -t "$prefix:$prefix$n" "$@" \;); done
    bench_tmux "${send[@]}"
}

# CPU time (µs) and wakeups of a list of pids: "cpu wakeups".
many_counts() {
    local pid cpu=0 woke=0 ns
    for pid in "$@"; do
        ns="$(awk '{ print $1 }' "/proc/$pid/schedstat")"
        cpu=$(( cpu + ns / 1000 ))
        woke=$(( woke + $(bench_wakeups_of "$pid") ))
    done
    echo "$cpu $woke"
}

many_pss_kib() {
    local pid sum=0
    for pid in "$@"; do sum=$(( sum + $(bench_pss_of "$pid") )); done
    echo "$sum"
}

# many_measure NAME PREFIX: the spell of SECONDS over every program of the session.
many_measure() {
    local name="$1" prefix="$2" before after server_before server_after
    local -a pids
    local listed
    listed="$(many_pids "$prefix")" || exit 1
    mapfile -t pids <<< "$listed"
    [ "${#pids[@]}" -eq "$count" ] || bench_fail "$prefix: ${#pids[@]} programs, not $count"
    sleep 0.5  # the last frames of the screens just shown
    local server
    server="$(bench_tmux display-message -p '#{pid}')"
    before="$(many_counts "${pids[@]}")"
    server_before="$(many_counts "$server")"
    sleep "$seconds" & wait $!
    after="$(many_counts "${pids[@]}")"
    server_after="$(many_counts "$server")"
    result "$name.count" "$count"
    result "$name.cpu_us" $(( ${after% *} - ${before% *} ))
    result "$name.wakeups" $(( ${after#* } - ${before#* } ))
    result "$name.tmux_cpu_us" $(( ${server_after% *} - ${server_before% *} ))
    result "$name.pss_kib" "$(many_pss_kib "${pids[@]}")"
}

# many_end: ends the server and every program in it, and waits until it has gone, so
# that the next start gets a server of its own.
many_end() {
    local server deadline
    server="$(bench_tmux display-message -p '#{pid}' 2>/dev/null)"
    bench_tmux kill-server >/dev/null 2>&1
    [ -n "$server" ] || return 0
    deadline=$(( $(bench_now_ms) + many_timeout * 1000 ))
    while kill -0 "$server" 2>/dev/null; do
        [ "$(bench_now_ms)" -lt "$deadline" ] || bench_fail "the tmux server did not end"
        sleep 0.05
    done
}

bench_log "$count readers in one tmux server, each waiting in its viewer"
many_start r "$reader"
many_wait r 25 "Press any key when ready"
many_keys r Enter  # kept by the issue menu: issue 1, which has no index
many_wait r 10 "does not contain the"
many_keys r Space
many_wait r 3 "│  00001 "
many_measure many_reader r
many_end

bench_log "$count less in one tmux server, each at its first page"
many_start l "$less_program" QEX-1.TXT
many_wait l 1 "00001 "
many_measure many_less l
many_end
result many_seconds "$seconds"
