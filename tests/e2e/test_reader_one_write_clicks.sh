#!/usr/bin/env bash
# A click whose press and release come in one write, as a quick click or any click over
# ssh does, ends every screen that waits for one, and only that screen: the opening
# screen, both menus, the viewer, the messages, the Find prompt, the not-found popup
# and the list of lines found.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"

MENU_HEADER="                            Quillory Selection Menu"
ARTICLE_FOOTER="                     Select article/review you want to view"
MOUSE_HELP="      Use keypad/mouse points to scroll - Esc/right mouse button to exit"

# one_write BUTTON COLUMN ROW: press and release in a single write.
one_write() { e2e_bytes "\\033[<$1;$2;$3M\\033[<$1;$2;$3m"; sleep 0.4; }
slow_keys() { local key; for key in "$@"; do e2e_keys "$key"; sleep 0.15; done; }
slow_type() { local i; for ((i = 0; i < ${#1}; i++)); do e2e_type "${1:i:1}"; sleep 0.08; done; }

e2e_start -d "$(reader_issues)" -- "$1"
e2e_wait_for "Press any key when ready"
e2e_wait_flag mouse_any_flag 1

e2e_note "the opening screen"
one_write 0 40 12
e2e_wait_row 1 "$MENU_HEADER"
reader_wait_bar 6 " Quillory #1"

e2e_note "the issue menu: a click on the bar opens the issue"
one_write 0 50 6
e2e_wait_row 25 "$ARTICLE_FOOTER"
reader_wait_bar 4 " From the Editor's Desk"

e2e_note "the article menu: a click on the bar opens the viewer"
one_write 0 55 4
reader_wait_page 3 "  ~ From the Editor's Desk"
e2e_wait_row 25 "$MOUSE_HELP"

e2e_note "the viewer and the article menu: a right click each goes back one screen"
one_write 2 60 14
e2e_wait_row 25 "$ARTICLE_FOOTER"
one_write 2 60 14
e2e_wait_row 1 "$MENU_HEADER"
reader_wait_bar 6 " Quillory #1"

e2e_note "the missing-file message"
one_write 0 50 9
reader_wait_bar 9 " Quillory #4"
reader_still 0.3 1 9
one_write 0 50 9
e2e_wait_for "Quillory #4, file name QEX-4.TXT"
one_write 0 40 20
e2e_wait_gone "file name QEX-4.TXT"
reader_wait_bar 9 " Quillory #4"

e2e_note "the no-index message, then the viewer"
one_write 0 50 10
reader_wait_bar 10 " Quillory #5"
one_write 0 50 10
e2e_wait_for "Your copy of Quillory #5 does not contain the"
one_write 0 40 20
reader_wait_page 3 "  QUILLORY #5 -- the plain issue"
one_write 2 60 14
e2e_wait_row 1 "$MENU_HEADER"

e2e_note "the Find prompt: a right click cancels it"
slow_keys F3
e2e_wait_for "Find:"
slow_type "mod"
one_write 2 40 12
e2e_wait_gone "Find:"
reader_wait_bar 10 " Quillory #5"

e2e_note "the not-found popup"
slow_keys F3
e2e_wait_for "Find:"
slow_type "zebra"
slow_keys Enter
e2e_wait_for '"zebra" found in no issue'
one_write 0 40 12
e2e_wait_gone '"zebra" found in no issue'
reader_wait_bar 10 " Quillory #5"

e2e_note "the list of lines found: a click on the bar opens the line, right clicks come back"
slow_keys F3
e2e_wait_for "Find:"
slow_type "modem"
slow_keys Enter
e2e_wait_row 1 '                            Lines that hold "modem"'
one_write 0 70 4
e2e_wait_row 1 "                                  Quillory #1"
one_write 2 60 14
e2e_wait_row 1 '                            Lines that hold "modem"'
one_write 2 60 14
e2e_wait_row 1 "$MENU_HEADER"

e2e_note "the issue menu: a right click ends the program"
one_write 2 60 14
reader_finish
