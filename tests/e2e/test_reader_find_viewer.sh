#!/usr/bin/env bash
# Finding a word in the viewer, by keyboard at a person's pace: the Find prompt, the
# line found at the top with the word in the bar's colours, the next and the previous
# match, going round past the end and the start with a note, a word not there, and
# a prompt given up with Esc.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"

# One key at a time, as a person presses them.
slow_keys() { local key; for key in "$@"; do e2e_keys "$key"; sleep 0.15; done; }
slow_type() { local i; for ((i = 0; i < ${#1}; i++)); do e2e_type "${1:i:1}"; sleep 0.12; done; }

# The cell's column (1-based) where TEXT begins on ROW.
column_of() { local line prefix; line="$(e2e_row "$1")"; prefix="${line%%"$2"*}"; echo $(( ${#prefix} + 1 )); }

e2e_start -d "$(reader_issues)" -- "$1"
e2e_wait_for "Press any key when ready"
slow_keys Enter
e2e_wait_for " Article, list, or other points of interest "
slow_keys Enter
reader_wait_page 3 "  ~ From the Editor's Desk"

e2e_note "/ opens the Find prompt; typing shows in its field"
slow_keys /
e2e_wait_for "Find:"
e2e_wait_for " Enter to find - Esc to cancel "
slow_type "MODEM"
e2e_wait_for "║ Find: MODEM "

e2e_note "Enter: the next line that holds it comes to the top, the word marked red"
slow_keys Enter
reader_wait_page 3 "      4. Nobody's modem is as fast as yours."
e2e_wait_gone "Find:"
column=$(column_of 3 "modem")
e2e_expect_background "$column" 3 "48;5;124"
e2e_expect_background $((column + 4)) 3 "48;5;124"
e2e_expect_background $((column + 5)) 3 "48;5;19"
e2e_expect_background $((column - 1)) 3 "48;5;19"

e2e_note "n finds the next, case-blind"
slow_keys n
reader_wait_page 3 '  ^ Review: "The Patient Modem" by H. L. Corwin'
e2e_expect_background "$(column_of 3 "Modem")" 3 "48;5;124"

e2e_note "n again goes round past the end, and says so on row 25 until the next key"
slow_keys n
reader_wait_page 3 "      4. Nobody's modem is as fast as yours."
e2e_wait_for " Passed the end: found from the start"
slow_keys Down
reader_wait_page 3 "      5. Capital letters are shouting."
e2e_wait_gone " Passed the end: found from the start"
e2e_wait_for " Use keypad/mouse points to scroll - Esc/right mouse button to exit"
e2e_expect_background "$column" 3 "48;5;19"

e2e_note "N goes back, round past the start; Shift-F3 does the same"
slow_keys N
reader_wait_page 3 "      4. Nobody's modem is as fast as yours."
slow_keys N
reader_wait_page 3 '  ^ Review: "The Patient Modem" by H. L. Corwin'
e2e_wait_for " Passed the start: found from the end"
slow_keys S-F3
reader_wait_page 3 "      4. Nobody's modem is as fast as yours."
slow_keys F3
reader_wait_page 3 '  ^ Review: "The Patient Modem" by H. L. Corwin'

e2e_note "a word that is not there: a message, and the page stays"
slow_keys /
e2e_wait_for "Find:"
slow_type "zebra"
slow_keys Enter
e2e_wait_for '"zebra" not found'
e2e_wait_for " Press any key/mouse button to continue "
slow_keys Escape
e2e_wait_gone '"zebra" not found'
reader_wait_page 3 '  ^ Review: "The Patient Modem" by H. L. Corwin'

e2e_note "Esc gives the prompt up; the viewer goes on"
slow_keys /
e2e_wait_for "Find:"
slow_type "abc"
slow_keys Escape
e2e_wait_gone "Find:"
reader_wait_page 3 '  ^ Review: "The Patient Modem" by H. L. Corwin'

e2e_note "out: the article menu, the issue menu, the end"
slow_keys Escape
e2e_wait_row 25 "                     Select article/review you want to view"
slow_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
slow_keys Escape
reader_finish
