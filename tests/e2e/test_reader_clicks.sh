#!/usr/bin/env bash
# Clicks as a hand makes them, from each screen to the next: a press acts on the
# screen it was made on and not again on the one it opens, however long it is held;
# presses beside a list do nothing; a right click goes back one screen only.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"

MENU_HEADER="                            Quillory Selection Menu"
ARTICLE_FOOTER="                     Select article/review you want to view"
MOUSE_HELP="      Use keypad/mouse points to scroll - Esc/right mouse button to exit"

dir="$(reader_issues)"

e2e_note "a right click of 0.8 s ends the opening screen; the issue menu stays"
e2e_start -d "$dir" -- "$1"
e2e_wait_for "Press any key when ready"
e2e_wait_flag mouse_any_flag 1
reader_press 2 40 12 0.8
e2e_wait_row 1 "$MENU_HEADER"
reader_still 0.4 1 6 25
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0

e2e_start -d "$dir" -- "$1"
e2e_wait_for "Press any key when ready"
e2e_wait_flag mouse_any_flag 1

# The issue menu's entries span columns 26 to 55 from row 6; issue 1's article menu
# (six titles, no scroll bar) columns 19 to 62 from row 4. Clicks land right of the
# texts, so the pointer does not hide them.

e2e_note "a click of 0.12 s ends the opening screen and does nothing in the issue menu"
reader_press 0 40 12 0.12
e2e_wait_row 1 "$MENU_HEADER"
reader_wait_bar 6 " Quillory #1"
reader_still 0.4 1 6 25

e2e_note "presses of 0.4 s beside the issue menu do nothing"
for place in "10 6" "10 9" "70 13" "56 3"; do
    read -r column row <<< "$place"
    reader_press 0 "$column" "$row" 0.4
done
reader_wait_bar 6 " Quillory #1"
reader_still 0.3 1 6 9 13 25

e2e_note "a click of 0.05 s on the current issue opens it; the article menu waits for its own click"
reader_press 0 50 6 0.05
e2e_wait_row 25 "$ARTICLE_FOOTER"
reader_wait_bar 4 " From the Editor's Desk"
reader_still 0.4 1 4 25

e2e_note "presses of 0.4 s beside the article menu do nothing"
for place in "10 4" "70 6" "40 2" "40 12"; do
    read -r column row <<< "$place"
    reader_press 0 "$column" "$row" 0.4
done
reader_still 0.3 1 4 6 25

e2e_note "a right click of 0.4 s leaves the article menu only; the bar is on the issue just read"
reader_press 2 60 14 0.4
e2e_wait_row 1 "$MENU_HEADER"
reader_wait_bar 6 " Quillory #1"
reader_still 0.4 1 6 25

e2e_note "a click of 0.4 s on the current issue opens only the article menu"
reader_press 0 50 6 0.4
e2e_wait_row 25 "$ARTICLE_FOOTER"
reader_wait_bar 4 " From the Editor's Desk"
reader_still 0.4 3 4 25

e2e_note "a click of 0.12 s on the current title opens the viewer, whose help line fills row 25"
reader_press 0 55 4 0.12
reader_wait_page 3 "  ~ From the Editor's Desk"
e2e_wait_row 25 "$MOUSE_HELP"
for column in 1 5; do e2e_expect_background "$column" 25 "48;5;227"; done
reader_still 0.4 3 25

e2e_note "a right click of 0.8 s leaves the viewer only"
reader_press 2 60 14 0.8
e2e_wait_row 25 "$ARTICLE_FOOTER"
reader_wait_bar 4 " From the Editor's Desk"
reader_still 0.4 1 4 25

e2e_note "a right click of 0.8 s in the article menu: the issue menu, and nothing more"
reader_press 2 60 14 0.8
e2e_wait_row 1 "$MENU_HEADER"
reader_wait_bar 6 " Quillory #1"
reader_still 0.4 1 6 25

e2e_note "held still 0.6 s on a missing issue, the press picks it; the message waits for a press of its own"
reader_press 0 50 9 0.6
e2e_wait_for "Quillory #4, file name QEX-4.TXT"
reader_still 0.4 10 15
reader_press 2 60 14 0.4
e2e_wait_gone "file name QEX-4.TXT"
e2e_wait_row 1 "$MENU_HEADER"
reader_wait_bar 9 " Quillory #4"
reader_still 0.4 1 9 25

e2e_note "a right click in the issue menu ends the program"
reader_press 2 60 14 0.4
reader_finish
