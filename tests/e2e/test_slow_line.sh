#!/usr/bin/env bash
# A 9,600-baud line: the reader's output passes at 960 bytes a second (through
# robust_slow_tty.py, inside tmux, which answers the reader's status requests as any
# terminal does), while PgDn comes five times a second for four seconds, faster than a
# page can go out. The reader sends a new frame only once the terminal has answered
# for the one before, so the frames nobody would see are never sent.
#
# | what happens                                  | expected outcome                        |
# |-----------------------------------------------|-----------------------------------------|
# | 20 PgDn at 5 a second on the slow line        | every key taken: the page at line 421   |
# |                                               | fewer than a third of the 20 pages'     |
# |                                               | bytes sent                              |
# | a key once the line is clear                  | its page at once (the pacing goes on)   |
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
reader="$1"
robust_slow_tty

# Prose-like lines of 60 to 74 characters, no two alike, so each page costs its bytes.
dir="$(e2e_workdir)"
awk 'BEGIN {
    split("modem sysop board caller reader night issue letter column archive door the of a and to in", w, " ")
    seed = 7
    for (n = 1; n <= 1000; n++) {
        line = "line " n
        limit = 60 + n % 15
        while (length(line) < limit) { seed = (seed * 1103515245 + 12345) % 2147483648; line = line " " w[1 + int(seed / 65536) % 17] }
        printf "%s\r\n", substr(line, 1, limit)
    }
}' > "$dir/QEX-1.TXT"
control="$E2E_TMP/slow"
tell() { echo "$*" > "$control/control"; }

# The bytes the reader has sent so far, once the relay has passed them all on.
passed() {
    rm -f "$control/bytes"
    tell bytes "$control/bytes"
    e2e_wait_file "$control/bytes" || e2e_fail "the slow terminal did not count"
    cat "$control/bytes"
}

rm -rf "$control"; mkdir "$control"
e2e_start -d "$dir" -- "$python" "$relay" "$control" "$reader"
e2e_wait_file "$control/pid" || e2e_fail "the slow terminal did not start"
robust_view_first_issue

# One page at full speed: what every page costs.
before="$(passed)"
e2e_keys NPage
reader_wait_page 3 "  line 22 "
sleep 0.3
one_page=$(( $(passed) - before ))
[ "$one_page" -gt 1000 ] || e2e_fail "a page cost only $one_page bytes"

tell rate 960
before="$(passed)"
for i in $(seq 20); do e2e_keys NPage; sleep 0.2; done
last_key=$(date +%s%N)
reader_wait_page 3 "  line 442 " 60
settled=$(( ($(date +%s%N) - last_key) / 1000000 ))
sleep 0.5
sent=$(( $(passed) - before ))
[ "$sent" -lt $(( 20 * one_page / 3 )) ] \
    || e2e_fail "$sent bytes sent for 20 pages of $one_page: frames nobody saw went out"
e2e_note "20 PgDn on a 9,600-baud line: every key taken, $sent bytes sent for pages of $one_page; settled $settled ms after the last key (a page takes $(( one_page * 1000 / 960 )) ms to send)"

tell rate 0
e2e_keys NPage
reader_wait_page 3 "  line 463 "
e2e_note "once the line is clear, a key's page comes at once"

e2e_keys Escape Escape
e2e_wait_exit 30; e2e_expect_rc 0
e2e_assert_restored
e2e_pass
