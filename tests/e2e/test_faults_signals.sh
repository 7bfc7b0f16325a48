#!/usr/bin/env bash
# Signals from outside while the reader is at its work.
#
# | signal                 | where                          | expected outcome                 |
# |------------------------|--------------------------------|----------------------------------|
# | SIGTERM                | the viewer                     | ends by the signal (143), the    |
# | SIGHUP                 | the article menu               | terminal restored (normal screen,|
# | SIGSEGV                | the viewer                     | mouse off, cursor on, tty modes) |
# | SIGTERM                | reading an 8 GB line (its 64   | and nothing on standard error    |
# |                        | MiB)                           |                                  |
# | SIGINT (the break key) | viewer, article menu, message  | nothing visible happens: the     |
# |                        |                                | screen stays as it was, keys go  |
# |                        |                                | on working, the end is the usual |
# |                        |                                | exit 0 with no "^C"              |
# | the terminal closed    | the viewer                     | the reader ends, not left        |
# |                        |                                | running or spinning              |
. "$(dirname "$0")/lib.sh"
e2e_needs python3
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
reader="$1"

MENU_FOOTER="                     Select article/review you want to view"
issues="$(reader_issues)"
truncate -s 8G "$issues/QEX-22.TXT"   # one line of NULs without an end: long to read

# go_to PLACE: from a fresh start to one of the reader's screens.
go_to() {
    e2e_start -d "$issues" -- "$reader"
    e2e_wait_for "Press any key when ready"
    e2e_keys Enter
    e2e_wait_row 25 "$MENU_FOOTER"
    case "$1" in
        article-menu) ;;
        viewer)
            e2e_keys Enter
            reader_wait_page 3 "  ~ From the Editor's Desk"
            ;;
        message)
            e2e_keys Escape
            e2e_wait_row 1 "                            Quillory Selection Menu"
            e2e_keys Down Down Down Enter
            e2e_wait_for "was not found in the default directory."
            ;;
        reading)
            e2e_keys Escape
            e2e_wait_row 1 "                            Quillory Selection Menu"
            e2e_keys End
            reader_wait_bar 20 " Quillory #22"
            e2e_keys Enter
            local i=0
            # The load reads at most 64 MiB: it may be over by the time this looks.
            until [ "$(awk '/^rchar:/ { print $2 }' "/proc/$E2E_PID/io")" -gt 1000000 ]; do
                i=$((i + 1)); [ $i -le 500 ] || e2e_fail "the reader never got into reading issue 22"
                sleep 0.02
            done
            ;;
    esac
}

cases="
TERM viewer       143
HUP  article-menu 129
SEGV viewer       139
TERM reading      143
"
while read -r signal place code; do
    [ -n "$signal" ] || continue
    go_to "$place"
    e2e_signal "$signal"
    e2e_wait_exit
    e2e_expect_rc "$code"
    e2e_assert_restored
    [ -z "$(e2e_stderr)" ] || e2e_fail "SIG$signal: unexpected output: $(e2e_stderr)"
    e2e_note "SIG$signal in the $place: ended by it, the terminal restored"
done <<< "$cases"

# The break key: twice, and the screen must not change at all.
for place in viewer article-menu message; do
    go_to "$place"
    before="$(e2e_capture_e)"
    e2e_signal INT
    e2e_signal INT
    e2e_keys F11     # no key word: dropped, but read only after both breaks were taken
    e2e_wait_settled
    e2e_running || e2e_fail "SIGINT in the $place ended the reader"
    [ "$(e2e_capture_e)" = "$before" ] || e2e_fail "SIGINT in the $place changed the screen"
    # The journey goes on from where it was, to the usual end.
    case "$place" in
        viewer)
            e2e_keys Down Down
            reader_wait_page 3 "     Every magazine has to start somewhere, and this one started on a"
            e2e_keys Escape
            e2e_wait_row 25 "$MENU_FOOTER"
            e2e_keys Escape Escape
            ;;
        article-menu) e2e_keys Escape Escape ;;
        message) e2e_keys Escape ;;   # ends the message, and the issue menu takes it
    esac
    e2e_wait_exit; e2e_expect_rc 0
    e2e_assert_restored
    [ -z "$(e2e_stderr)" ] || e2e_fail "SIGINT in the $place: output $(e2e_stderr)"
    e2e_note "SIGINT in the $place: no visible effect, the reader goes on"
done

# The terminal goes away under the reader: the pane and its server are killed.
go_to viewer
pid="$E2E_PID"
e2e_tmux kill-server
i=0
while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1)); [ $i -le 250 ] || e2e_fail "the reader is still running after its terminal went away"
    sleep 0.02
done
e2e_note "the terminal closed: the reader ends"

e2e_pass
