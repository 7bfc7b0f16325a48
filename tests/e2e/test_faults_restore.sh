#!/usr/bin/env bash
# Every way out puts the terminal back, whatever state the machine is in.
#
# | what happens                                    | expected outcome                      |
# |-------------------------------------------------|---------------------------------------|
# | each signal whose default ends a process        | ended by it (128 + its number), the   |
# | (table below), in the article menu; 32 and 33,  | terminal restored                     |
# | which glibc keeps for itself, among them        |                                       |
# | SIGTERM twice while the terminal reads nothing  | ended within 2 s, the tty modes back  |
# | (its output stalled, the reader blocked in a    | although the restore bytes cannot get |
# | write)                                          | out; the second signal waits          |
# | a pty claiming 65535x65535, under ulimit -v of  | no more memory than at 80x25; back at |
# | 100 MB                                          | 80x25 the viewer is drawn right       |
# | a 1 TB sparse issue (one line of NULs)          | read up to the 64 MiB cap, once; Esc  |
# |                                                 | straight after the message's key is   |
# |                                                 | back at the issue menu                |
# | ulimit -v of a few MB                           | exit 0, or run-time error 203 with    |
# |                                                 | its report; never a crash             |
# | a run-time error with stderr a closed pipe      | the error's number, not SIGPIPE's     |
# | an open-file limit of 5                         | says the terminal's description could |
# |                                                 | not be opened, and why                |
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
reader="$1"
robust_slow_tty
MENU_FOOTER="                     Select article/review you want to view"
ISSUE_HEADER="                            Quillory Selection Menu"
issues="$(reader_issues)"

signals="
PIPE 13
USR1 10
USR2 12
ALRM 14
ILL 4
TRAP 5
XCPU 24
XFSZ 25
SYS 31
VTALRM 26
PROF 27
STKFLT 16
PWR 30
IO 29
QUIT 3
ABRT 6
32 32
33 33
RTMIN 34
RTMAX 64
"
# glibc keeps 32 and 33 for itself, so nothing can set them back to their default for
# the reader: where whoever started the test ignores them, the reader rightly keeps
# them ignored too, and they are not tried.
ignored_here=$(awk '/^SigIgn:/ { print $2 }' /proc/$$/status)
not_tried=""
while read -r signal number; do
    [ -n "$signal" ] || continue
    if [ "$number" -ge 32 ] && [ "$number" -le 33 ] && (( (0x$ignored_here >> (number - 1)) & 1 )); then
        not_tried+=" $number"
        continue
    fi
    # Every signal at its default, whatever the test was started with: a job started in
    # the background has SIGINT and SIGQUIT ignored, and the reader rightly keeps a
    # signal ignored that it was given so.
    e2e_start -d "$issues" -- env --default-signal "$reader"
    e2e_wait_for "Press any key when ready"
    e2e_keys Enter
    e2e_wait_row 25 "$MENU_FOOTER"
    e2e_signal "$signal"
    e2e_wait_file "$E2E_TMP/rc" 30 \
        || e2e_fail "SIG$signal did not end the reader: $(grep -E '^(State|Sig)' "/proc/$E2E_PID/status" 2>/dev/null | tr '\n\t' '  ')"
    e2e_wait_exit
    e2e_expect_rc $((128 + number))
    e2e_assert_restored
done <<< "$signals"
e2e_note "$(echo $signals | wc -w | awk '{ print $1 / 2 }') fatal signals: each ends the reader by itself, the terminal restored"
[ -z "$not_tried" ] || e2e_note "not tried, as ignored by whoever started the test:$not_tried"

# Started with the signals blocked (a parent's mask is inherited across exec): they
# still end it, the terminal restored.
blocked='import os, signal, sys
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGHUP, signal.SIGUSR1, signal.SIGQUIT})
os.execv(sys.argv[1], sys.argv[1:])'
for signal in TERM HUP USR1 QUIT; do
    e2e_start -d "$issues" -- env --default-signal "$python" -c "$blocked" "$reader"
    e2e_wait_for "Press any key when ready"
    e2e_signal "$signal"
    e2e_wait_exit
    e2e_expect_rc $((128 + $(kill -l "$signal")))
    e2e_assert_restored
done
e2e_note "SIGTERM, SIGHUP, SIGUSR1 and SIGQUIT blocked by the parent: each still ends the reader, the terminal restored"

# The slow terminal: the reader on a pty of its own whose output the test holds back;
# it never answers a status request, so the reader goes on drawing and blocks.
control="$E2E_TMP/slow"
tell() { echo "$*" > "$control/control"; }
start_relayed() {
    rm -rf "$control"; mkdir "$control"
    e2e_start -d "$1" -- env SLOW_TTY_NO_ANSWERS=1 "$python" "$relay" "$control" "${@:2}"
    e2e_wait_file "$control/pid" || e2e_fail "the slow terminal did not start"
    QUILLORY_PID="$(cat "$control/pid")"
}
ended() { [ ! -e "/proc/$QUILLORY_PID" ] || grep -q '^State:[[:space:]]*Z' "/proc/$QUILLORY_PID/status"; }

dir="$(e2e_workdir)"
seq 1 1000 | sed 's/^/line /; s/$/\r/' > "$dir/QEX-1.TXT"
start_relayed "$dir" "$reader"
robust_view_first_issue
tell stall
i=0
until grep -q tty_write "/proc/$QUILLORY_PID/stack" 2>/dev/null \
        || [ "$(cat "/proc/$QUILLORY_PID/wchan" 2>/dev/null)" = wait_woken ]; do
    i=$((i + 1)); [ $i -le 100 ] || e2e_fail "the reader never blocked in a write"
    if [ $((i % 2)) = 1 ]; then tell size 100 40; else tell size 80 25; fi
    sleep 0.05
done
started=$(date +%s%N)
# The second comes while the first is restoring: it must wait, not end the restore.
kill -TERM "$QUILLORY_PID"
kill -TERM "$QUILLORY_PID" 2>/dev/null
until ended; do
    [ $(( ($(date +%s%N) - started) / 1000000 )) -lt 2000 ] || e2e_fail "still running 2 s after SIGTERM"
    sleep 0.02
done
took=$(( ($(date +%s%N) - started) / 1000000 ))
tell modes "$control/modes.after"
e2e_wait_file "$control/modes.after" || e2e_fail "the relay wrote no modes"
cmp -s "$control/modes.before" "$control/modes.after" || e2e_fail "the tty modes were not put back"
tell rate 0
e2e_wait_exit 30; e2e_expect_rc 143
e2e_note "SIGTERM twice at a terminal that reads nothing: ended in $took ms, the tty modes back"

start_relayed "$dir" sh -c 'ulimit -v 102400; exec "$0"' "$reader"
robust_view_first_issue
# The resize taken: the reader, asleep at the viewer, has woken for it and sleeps again.
woken() { cat /proc/"$QUILLORY_PID"/task/*/status | awk '/^voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }'; }
before="$(woken)"
tell size 65535 65535
i=0
until [ "$(woken)" -gt "$before" ] && [ "$(awk '{ print $3 }' "/proc/$QUILLORY_PID/stat")" = S ]; do
    i=$((i + 1)); [ $i -le 500 ] || e2e_fail "the reader never took the resize to 65535x65535"
    sleep 0.02
done
kill -0 "$QUILLORY_PID" 2>/dev/null && ! ended || e2e_fail "the reader ended at 65535x65535: $(e2e_stderr)"
peak="$(awk '/^VmHWM:/ { print $2 }' "/proc/$QUILLORY_PID/status")"
[ "$peak" -lt 20000 ] || e2e_fail "$peak KiB at 65535x65535"
tell size 80 25
reader_wait_page 3 "  line 1 "
robust_pointer_away
mapfile -t page < <(for n in $(seq 1 21); do echo "line $n"; done)
robust_expect_viewer 1 "${page[@]}"
e2e_keys Escape
e2e_wait_row 1 "$ISSUE_HEADER"
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
e2e_note "65535x65535 under ulimit -v 100 MB: peak $peak KiB, then 80x25 drawn right"

dir="$(e2e_workdir)"
truncate -s 1T "$dir/QEX-1.TXT"
e2e_start -d "$dir" -- "$reader"
e2e_wait_for "Press any key when ready"
e2e_keys Enter
e2e_wait_for " Press any key/mouse button to continue loading magazine " 30
e2e_keys Space
e2e_wait_for " Use keypad/mouse points to scroll - Esc/right mouse button to exit" 30
read_so_far="$(awk '/^rchar:/ { print $2 }' "/proc/$E2E_PID/io")"
cap=$((64 * 1024 * 1024))
[ "$read_so_far" -gt "$cap" ] && [ "$read_so_far" -lt $((cap + 8000000)) ] \
    || e2e_fail "$read_so_far bytes read of a terabyte: not the 64 MiB cap, once"
e2e_keys Escape
e2e_wait_row 1 "$ISSUE_HEADER"
e2e_keys Enter
e2e_wait_for " Press any key/mouse button to continue loading magazine " 30
tmux -L "$E2E_SOCKET" send-keys -t "$E2E_TARGET" Space Escape
e2e_wait_row 1 "$ISSUE_HEADER" 30
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
e2e_note "a 1 TB issue: $read_so_far bytes read, Esc during its load back at the issue menu"

# From the lowest limit under which the dynamic loader can map the program and its
# libraries at all (lower, the loader fails before the program runs), up.
least=1000
until sh -c "ulimit -v $least; exec \"\$0\" --version" "$reader" >/dev/null 2>&1; do
    least=$((least + 1000))
    [ $least -le 200000 ] || e2e_fail "the program does not start under ulimit -v 200000"
done
for kib in $least $((least + 1000)) $((least + 2000)) $((least + 3000)) $((least + 7000)); do
    e2e_start -d "$issues" -- sh -c "ulimit -v $kib; exec \"\$0\"" "$reader"
    reader_walk_keys Enter Enter Space Escape Escape Escape
    e2e_wait_exit
    case "$E2E_RC:$(e2e_stderr)" in
        "0:" | "203:Runtime error 203 at allocation." | "203:quillory: not enough memory") ;;
        *) e2e_fail "ulimit -v $kib: exit $E2E_RC, '$(e2e_stderr)'" ;;
    esac
    e2e_assert_restored
    e2e_note "ulimit -v $kib: exit $E2E_RC"
done

dir="$(e2e_workdir)"
mkdir "$dir/QEX-1.TXT"
closed_stderr='import os, signal, sys
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
r, w = os.pipe()
os.close(r)
os.dup2(w, 2)
os.execv(sys.argv[1], sys.argv[1:])'
e2e_start -d "$dir" -- "$python" -c "$closed_stderr" "$reader"
e2e_wait_for "Press any key when ready"
e2e_keys Enter
e2e_wait_exit; e2e_expect_rc 5
e2e_assert_restored
e2e_note "run-time error 005 with stderr a closed pipe: exit 5"

e2e_start -d "$issues" -- sh -c 'ulimit -n 5; exec "$0"' "$reader"
e2e_wait_exit; e2e_expect_rc 1
case "$(e2e_stderr)" in
    *"cannot be read: "*": Too many open files") ;;
    *) e2e_fail "with 5 descriptors: '$(e2e_stderr)'" ;;
esac
e2e_note "5 descriptors: $(e2e_stderr)"

e2e_pass
