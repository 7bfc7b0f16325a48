#!/usr/bin/env bash
# Every way out, on a terminal whose output is full (it has stopped reading), and with
# a SIGTERM arriving while it is being taken.
#
# | the way out, the output full                  | expected outcome                      |
# |-----------------------------------------------|---------------------------------------|
# | Esc at the issue menu                         | ended within about a second, the tty  |
# | SIGTSTP at the issue menu                     | modes as they were found (or stopped  |
# | a run-time error (the issue a FIFO: 005)      | so); the SIGTERM sent 200 ms in waits |
# |                                               | for the restore, then ends it         |
# | ulimit -v from 2 MB to 64 MB                  | exit 0 or 203 with its report at      |
# |                                               | column 1 of a line of its own, the    |
# |                                               | terminal restored; never a crash      |
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
reader="$1"
robust_slow_tty
ISSUE_HEADER="                            Quillory Selection Menu"

control="$E2E_TMP/slow"
tell() { echo "$*" > "$control/control"; }
ended() { [ ! -e "/proc/$QUILLORY_PID" ] || grep -q '^State:[[:space:]]*Z' "/proc/$QUILLORY_PID/status"; }
stopped() { grep -q '^State:[[:space:]]*T' "/proc/$QUILLORY_PID/status" 2>/dev/null || ended; }
ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

# way_out NAME ENDS_WHEN ACTION...: the reader at its issue menu, on a terminal that
# has stopped reading with its output full; ACTION takes the way out, and 200 ms
# later a SIGTERM comes. Waits until ENDS_WHEN (ended or stopped) and checks the modes.
way_out() {
    local name="$1" ends_when="$2" started took
    shift 2
    rm -rf "$control"; mkdir "$control"
    e2e_start -d "$dir" -- "$python" "$relay" "$control" "$reader"
    e2e_wait_file "$control/pid" || e2e_fail "the slow terminal did not start"
    QUILLORY_PID="$(cat "$control/pid")"
    e2e_wait_for "Press any key when ready"
    e2e_keys Space
    e2e_wait_row 1 "$ISSUE_HEADER"
    sleep 0.3  # the issue menu's last frame is out; nothing more is owed
    tell stall
    tell fill
    e2e_wait_file "$control/filled" || e2e_fail "$name: the terminal's output never filled"
    started=$(date +%s%N)
    eval "$@"
    sleep 0.2
    kill -TERM "$QUILLORY_PID" 2>/dev/null
    until $ends_when; do
        [ "$(ms_since "$started")" -lt 3000 ] || e2e_fail "$name: still going 3 s after it began"
        sleep 0.01
    done
    took=$(ms_since "$started")
    [ "$ends_when" = stopped ] && kill -CONT "$QUILLORY_PID" 2>/dev/null
    until ended; do
        [ "$(ms_since "$started")" -lt 5000 ] || e2e_fail "$name: the SIGTERM did not end it"
        sleep 0.01
    done
    tell modes "$control/modes.after"
    e2e_wait_file "$control/modes.after" || e2e_fail "the relay wrote no modes"
    cmp -s "$control/modes.before" "$control/modes.after" || e2e_fail "$name: the tty modes were not put back"
    tell rate 0
    e2e_wait_exit 30
    e2e_note "$name with the output full: done in $took ms, exit $E2E_RC after the SIGTERM, the tty modes back"
}

dir="$(e2e_workdir)"
mkfifo "$dir/QEX-1.TXT"
way_out "Esc at the issue menu" ended e2e_keys Escape
e2e_expect_rc 143
way_out "SIGTSTP" stopped 'kill -TSTP "$QUILLORY_PID"'
e2e_expect_rc 143
way_out "run-time error 005" ended e2e_keys Enter
e2e_expect_rc 143

# Short of memory anywhere from the start to the viewer and back: the report is
# written once the terminal is back, on a line of its own.
issues="$(reader_issues)"
for kib in 2048 3072 3328 4096 5000 6000 7000 7616 7712 8000 12000 16000 32000 65536; do
    e2e_start -d "$issues" -- sh -c "ulimit -v $kib; exec \"\$0\" 2>&1" "$reader"
    reader_walk_keys Enter Enter Space Escape Escape Escape
    e2e_wait_exit
    pane="$(e2e_capture | grep -v '^$')"
    case "$E2E_RC:$pane" in
        0:) ;;
        "203:Runtime error 203 at allocation.") ;;
        # Too little for the system's loader to start the program at all: none of its
        # code ran, so nothing of the terminal was taken. Its message is as wide as the
        # program's path, so it is read without the breaks and blanks of its wrapping.
        127:*) case "$(tr -d '\n ' <<< "$pane")" in
                   *errorwhileloadingsharedlibraries* | *cannotallocateTLSdatastructures*) ;;
                   *) e2e_fail "ulimit -v $kib: exit 127, the terminal shows '$pane'" ;;
               esac ;;
        *) e2e_fail "ulimit -v $kib: exit $E2E_RC, the terminal shows '$pane'" ;;
    esac
    e2e_assert_restored
    e2e_note "ulimit -v $kib KiB: exit $E2E_RC${pane:+, \"$pane\"}"
done

e2e_pass
