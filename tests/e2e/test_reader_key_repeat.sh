#!/usr/bin/env bash
# A held key in a list with a scroll bar: the keys a key repeat sends are taken as
# they come, so the bar stops when the key is let go, with or without a mouse.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The time from the last key until the bar is on issue 22 (row 20), in milliseconds.
repeat_downs() {
    local i
    for ((i = 0; i < 21; i++)); do
        e2e_keys Down
        sleep 0.033  # about 30 keys a second
    done
    local sent limit=$(( E2E_TIMEOUT * 50 )) n=0
    sent="$(now_ms)"
    until e2e_row_e 20 | grep -qE "$READER_BAR_BACKGROUND(${esc}\[[0-9;]*m)* Quillory #22"; do
        n=$((n + 1)); [ $n -le $limit ] || e2e_fail "the bar never reached issue 22"
        sleep 0.01
    done
    echo $(( $(now_ms) - sent ))
}
esc=$'\e'

for term in xterm-256color linux; do
    e2e_start -d "$(reader_issues)" -t "$term" -- "$1"
    e2e_wait_for "Press any key when ready"
    e2e_keys Space
    e2e_wait_row 1 "                            Quillory Selection Menu"
    reader_wait_bar 6 " Quillory #1"
    took="$(repeat_downs)"
    case "$term" in
        linux) e2e_note "21 Downs at 30 a second without a mouse: on issue 22 ${took} ms after the last" ;;
        *) e2e_note "21 Downs at 30 a second with the mouse on: on issue 22 ${took} ms after the last" ;;
    esac
    # A list that held keys back would still be moving seconds later.
    [ "$took" -le 300 ] || e2e_fail "the bar reached issue 22 only ${took} ms after the last key"
    reader_still 0.5 6 20
    e2e_keys Escape
    e2e_wait_exit; e2e_expect_rc 0
done
e2e_pass
