#!/usr/bin/env bash
# A reader's journey by mouse: a click ends the opening screen, clicks choose an issue,
# the slider jumps through a long article menu, a held arrow scrolls the viewer, and
# the right button goes back screen by screen until the program ends.
. "$(dirname "$0")/lib.sh"
e2e_needs python3
. "$(dirname "$0")/reader_lib.sh"

e2e_start -d "$(reader_issues)" -- "$1"
e2e_wait_for "Press any key when ready"
e2e_wait_flag mouse_any_flag 1

e2e_note "a click ends the opening screen"
reader_click 40 23
e2e_wait_row 1 "                            Quillory Selection Menu"
reader_wait_bar 6 " Quillory #1"

e2e_note "one click moves the bar, a click on the bar opens the issue"
# Clicks land right of the entries' texts, so the mouse cursor does not hide them.
reader_click 50 7
reader_wait_bar 7 " Quillory #2"
reader_click 50 7
e2e_wait_row 25 "                     Select article/review you want to view"
e2e_wait_row 1 "                                  Quillory #2"
e2e_wait_for " A Word Before the Tips "
if e2e_capture | grep -qF "Coming Up in Quillory #3"; then e2e_fail "the last title should be off the page"; fi

e2e_note "the slider: a click low on the scroll bar shows the last page"
reader_click 65 20
reader_wait_bar 20 " Coming Up in Quillory #3"
e2e_note "a title on that page, clicked twice, opens in the viewer"
reader_click 60 4
reader_wait_bar 4 " Sharing a Printer Between Two Machines"
reader_click 60 4
reader_wait_page 3 "  ~ Sharing a Printer Between Two Machines"
e2e_wait_for " Use keypad/mouse points to scroll - Esc/right mouse button to exit"

e2e_note "holding the left button on the down arrow scrolls until it is released"
e2e_mouse 0 79 24 M
e2e_wait_for "The Case of the Vanishing Directory"
e2e_mouse 0 79 24 m
e2e_wait_settled
top="$(e2e_row 3)"
sleep 0.5
[ "$(e2e_row 3)" = "$top" ] || e2e_fail "the page still moves after the release"
[ "${top#*Sharing a Printer}" = "$top" ] || e2e_fail "the page did not move"

e2e_note "and on the up arrow back to the first line"
e2e_mouse 0 79 2 M
reader_wait_page 3 "  <> QUILLORY #2 -- the tip jar issue" 15
e2e_mouse 0 79 2 m

e2e_note "the right button: viewer, article menu, issue menu, the end"
reader_right_click 60 12
e2e_wait_row 25 "                     Select article/review you want to view"
reader_wait_bar 11 " Sharing a Printer Between Two Machines"
reader_right_click 60 12
e2e_wait_row 1 "                            Quillory Selection Menu"
reader_wait_bar 7 " Quillory #2"
reader_right_click 60 12
reader_finish
