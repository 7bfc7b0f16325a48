#!/usr/bin/env bash
# A reader's journey by keyboard through the sample issues: an indexed issue, a title,
# scrolling, back, a search by typing, a missing issue, an issue without index, quit.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"

e2e_start -d "$(reader_issues)" -- "$1"
e2e_wait_for "Press any key when ready"
e2e_wait_for "Noreen Vasko"

e2e_note "Enter on the opening screen opens the first issue at once"
e2e_keys Enter
e2e_wait_row 25 "                     Select article/review you want to view"
e2e_wait_row 1 "                                  Quillory #1"
e2e_wait_for " Article, list, or other points of interest "

e2e_note "a review: its description, then the viewer with its line on top"
e2e_keys Down Down
e2e_wait_for " Book or magazine review or description "
e2e_keys Enter
reader_wait_page 3 '  ^ Review: "The Patient Modem" by H. L. Corwin'
e2e_wait_for " Use keypad/mouse points to scroll - Esc/right mouse button to exit"

e2e_note "scrolling: Ctrl-PgDn to the end, Ctrl-PgUp to the start, PgDn and Down"
e2e_keys C-NPage
reader_wait_page 23 "     -- end of Quillory #1 --"
e2e_keys C-PPage
reader_wait_page 3 "  <> QUILLORY #1 -- the disk magazine of the Lantern Hollow BBS"
e2e_keys NPage
reader_wait_page 3 "     can make it interesting. Keep lines under seventy columns, please."
e2e_keys Down Down
reader_wait_page 3 "                                          -- Noreen Vasko, editor"

e2e_note "back to the article menu, and a title found by typing"
e2e_keys Escape
e2e_wait_row 25 "                     Select article/review you want to view"
e2e_type "cal"
reader_wait_bar 9 " Calendar of Sysop Meetings"
e2e_keys Enter
reader_wait_page 3 "  ~ Calendar of Sysop Meetings"

e2e_note "Esc twice: the issue menu, on the issue just read"
e2e_keys Escape
e2e_wait_row 25 "                     Select article/review you want to view"
e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_wait_row 25 "                      Select the magazine you want to view"
# The mouse pointer waits on the list's first cell, the blank before the text.
reader_wait_bar 6 "Quillory #1"

e2e_note "a missing issue"
e2e_keys Down Down Down Enter
e2e_wait_for "Quillory #4, file name QEX-4.TXT"
e2e_wait_for "was not found in the default directory."
e2e_wait_for "from the home BBS, Lantern Hollow, at 614-555-0142 HST."

e2e_note "the key that ends the message moves the issue menu's bar"
e2e_keys Down
e2e_wait_gone "was not found in the default directory."
reader_wait_bar 10 " Quillory #5"
e2e_keys Enter
e2e_wait_for "Your copy of Quillory #5 does not contain the"
e2e_wait_for " Press any key/mouse button to continue loading magazine "
e2e_keys Space
reader_wait_page 3 "  QUILLORY #5 -- the plain issue"

e2e_note "quit"
e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_keys Escape
reader_finish
