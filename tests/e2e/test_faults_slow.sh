#!/usr/bin/env bash
# Output to a slow terminal. The reader runs on a pseudo-terminal of robust_slow_tty.py,
# which passes its output on only as fast as the test allows, or not at all for a
# while, so that the reader's writes block; input reaches it at once meanwhile. This
# terminal never answers the reader's status requests, so after the first the reader
# draws to it as it comes (test_slow_line.sh has one that answers).
#
# | what happens                                   | expected outcome                    |
# |------------------------------------------------|-------------------------------------|
# | output at 3 kB/s while ten PgDn keys arrive    | once through: the page at line 211  |
# | output stalled, the reader blocked in a write  | once through: the page three lines  |
# | by resizes, three Down keys meanwhile          | on, exactly, at 80x25, in colour    |
# | Esc Esc while stalled                          | the reader ends when its output is  |
# |                                                | through: exit 0, terminal restored  |
# | SIGTERM while blocked in a write               | ended by the signal (143) once the  |
# |                                                | terminal reads again, restored      |
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
reader="$1"
robust_slow_tty

dir="$(e2e_workdir)"
seq 1 1000 | sed 's/^/line /; s/$/\r/' > "$dir/QEX-1.TXT"
control="$E2E_TMP/slow"

tell() { echo "$*" > "$control/control"; }

start_slow() {
    rm -rf "$control"; mkdir "$control"
    e2e_start -d "$dir" -- env SLOW_TTY_NO_ANSWERS=1 "$python" "$relay" "$control" "$reader"
    e2e_wait_file "$control/pid" || e2e_fail "the slow terminal did not start"
    robust_view_first_issue
    QUILLORY_PID="$(cat "$control/pid")"
}

# Stalls the output and has the whole screen repainted, one size after the other (a
# repaint each, when they come apart), until the reader is stuck in a write.
blocked() {
    grep -q tty_write "/proc/$QUILLORY_PID/stack" 2>/dev/null \
        || [ "$(cat "/proc/$QUILLORY_PID/wchan" 2>/dev/null)" = wait_woken ]
}

stall_and_block() {
    tell stall
    local i=0
    until blocked; do
        i=$((i + 1)); [ $i -le 100 ] || e2e_fail "the reader never blocked in a write"
        if [ $((i % 2)) = 1 ]; then tell size 100 40; else tell size 80 25; fi
        sleep 0.05
    done
    tell size 80 25
}

page_from() { local n; for n in $(seq "$1" $(($1 + 20))); do echo "line $n"; done; }

expect_page_from() {
    reader_wait_page 3 "  line $1 " 30
    robust_pointer_away
    local -a page
    mapfile -t page < <(page_from "$1")
    robust_expect_viewer 1 "${page[@]}"
    robust_expect_viewer_colours
}

start_slow
tell rate 3000
for i in $(seq 10); do e2e_keys NPage; sleep 0.03; done
tell rate 0
expect_page_from 211
e2e_note "a slow terminal: every key taken, the screen right once the output is through"

stall_and_block
e2e_keys Down Down Down
tell rate 0
expect_page_from 214
e2e_note "a stalled terminal: resizes and keys meanwhile, then the screen exactly right"

stall_and_block
e2e_keys Escape Escape
sleep 0.2
e2e_running || e2e_fail "the reader ended while its output could not get out"
tell rate 20000
e2e_wait_exit 30; e2e_expect_rc 0
e2e_assert_restored
e2e_note "quitting while stalled: the end waits for the output, then restores"

start_slow
stall_and_block
kill -TERM "$QUILLORY_PID"
tell rate 20000
e2e_wait_exit 30; e2e_expect_rc 143
e2e_assert_restored
e2e_note "SIGTERM while blocked in a write: ended by it, the terminal restored"

e2e_pass
