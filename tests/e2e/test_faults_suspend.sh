#!/usr/bin/env bash
# Stopping and continuing the reader on its own screens.
#
# | what happens                              | expected outcome                          |
# |-------------------------------------------|-------------------------------------------|
# | SIGTSTP in the viewer                     | the terminal given back as it was found   |
# |                                           | (normal screen, mouse off, cursor on, tty |
# |                                           | modes), the process stopped               |
# | then SIGCONT                              | every mode set again, the screen exactly  |
# |                                           | as before, keys and mouse work            |
# | SIGTTIN, then SIGTTOU, sent from outside  | the same as SIGTSTP, and SIGCONT          |
# | SIGSTOP in the article menu, the screen   | repainted exactly as before on SIGCONT    |
# | scribbled over while stopped              |                                           |
# | twenty SIGTSTP/SIGCONT pairs, 5 ms apart  | the reader ends up running on its screen, |
# |                                           | intact, and still quits cleanly           |
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
reader="$1"

MENU_FOOTER="                     Select article/review you want to view"

# The terminal as it was before the reader started.
expect_given_back() {
    [ "$(e2e_flag alternate_on)" = 0 ] || e2e_fail "$1: still on the alternate screen"
    [ "$(e2e_flag mouse_any_flag)" = 0 ] || e2e_fail "$1: mouse reporting still on"
    [ "$(e2e_flag cursor_flag)" = 1 ] || e2e_fail "$1: the cursor still hidden"
    [ "$(stty -g < "$(e2e_pane_tty)")" = "$(cat "$E2E_TMP/stty.before")" ] || e2e_fail "$1: tty modes not given back"
}

e2e_start -d "$(reader_issues)" -- "$reader"
e2e_wait_for "Press any key when ready"
e2e_keys Enter
e2e_wait_row 25 "$MENU_FOOTER"
e2e_keys Enter
reader_wait_page 3 "  ~ From the Editor's Desk"
robust_pointer_away
before="$(robust_look)"
e2e_signal TSTP
wait_state T
expect_given_back "stopped in the viewer"
e2e_signal CONT
e2e_wait_flag alternate_on 1
e2e_wait_flag mouse_any_flag 1
robust_wait_look "$before"
e2e_keys Down Down
reader_wait_page 3 "     Every magazine has to start somewhere, and this one started on a"
reader_click 79 2
e2e_wait_row 3 "$(robust_page_row "")"
e2e_note "SIGTSTP gives the terminal back; SIGCONT brings the viewer back as it was"

for signal in TTIN TTOU; do
    robust_pointer_away
    before="$(robust_look)"
    e2e_signal "$signal"
    wait_state T
    expect_given_back "stopped by SIG$signal"
    e2e_signal CONT
    e2e_wait_flag alternate_on 1
    e2e_wait_flag mouse_any_flag 1
    robust_wait_look "$before"
done
e2e_note "SIGTTIN and SIGTTOU from outside stop it as cleanly, and SIGCONT brings it back"

e2e_keys Escape
e2e_wait_row 25 "$MENU_FOOTER"
before="$(robust_look)"
e2e_signal STOP
wait_state T
printf '\033[H\033[2J\033[44mscribbled over' > "$(e2e_pane_tty)"
e2e_wait_for "scribbled over"
e2e_signal CONT
e2e_wait_gone "scribbled over"
robust_wait_look "$before"
e2e_note "a menu stopped by SIGSTOP and scribbled over is repainted on SIGCONT"

# 5 ms apart: a continue that lands between the program's last look for one and its
# own stop is lost to job control itself (the stop discards it), in any program that
# stops itself; microseconds apart, only a script could send them.
for i in $(seq 20); do
    e2e_signal TSTP
    sleep 0.005
    e2e_signal CONT
    sleep 0.005
done
wait_state S
e2e_wait_flag alternate_on 1
e2e_wait_flag mouse_any_flag 1
robust_wait_look "$before"
e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_keys Escape
e2e_note "a burst of stops and continues leaves the reader running and intact"
reader_finish
