#!/usr/bin/env bash
# Finding a word across every issue from the issue menu, at a person's pace: F3 and the
# prompt, the list of lines found, a line opened in its issue's viewer with the word
# marked, the viewer's own search going on with the word, Esc back to the list and to
# the issue menu as it was, a word found nowhere, and the right button.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"

slow_keys() { local key; for key in "$@"; do e2e_keys "$key"; sleep 0.15; done; }
slow_type() { local i; for ((i = 0; i < ${#1}; i++)); do e2e_type "${1:i:1}"; sleep 0.12; done; }
column_of() { local line prefix; line="$(e2e_row "$1")"; prefix="${line%%"$2"*}"; echo $(( ${#prefix} + 1 )); }

issues="$(reader_issues)"
# The lines that hold the word, counted the way grep counts them.
expected=0
for file in "$issues"/QEX-*.TXT; do expected=$(( expected + $(grep -ci modem "$file") )); done

e2e_start -d "$issues" -- "$1"
e2e_wait_for "Press any key when ready"
slow_keys Home
e2e_wait_row 1 "                            Quillory Selection Menu"
slow_keys Down Down
reader_wait_bar 8 " Quillory #3"
menu="$(e2e_capture)"

e2e_note "F3 asks for a word over the issue menu"
slow_keys F3
e2e_wait_for "Find:"
slow_type "modem"
slow_keys Enter

# The bar's first cell may lie under the mouse pointer, which shows in other colours.
e2e_note "the list of the $expected lines found"
e2e_wait_row 1 '                            Lines that hold "modem"'
e2e_wait_for " $expected lines found "
e2e_wait_row 25 "                        Select the line you want to view"
reader_wait_bar 4 " ?Quillory #1 ─ Ten Rules for a Happy Me ─ 4. Nobody's modem"
e2e_wait_for "│ Quillory #1 ─ Review: \"The Patient Mod ─ ^ Review: \"The Patient Modem\" by H│"
e2e_wait_for "│ Quillory #3 ─ "

e2e_note "Enter on the second: its issue's viewer, the line on top, the word marked"
slow_keys Down
reader_wait_bar 5 " ?Quillory #1 ─ Review"
slow_keys Enter
e2e_wait_row 1 "                                  Quillory #1"
reader_wait_page 3 '  ^ Review: "The Patient Modem" by H. L. Corwin'
e2e_expect_background "$(column_of 3 "Modem")" 3 "48;5;124"

e2e_note "the viewer's n goes on with the word"
slow_keys n
reader_wait_page 3 "      4. Nobody's modem is as fast as yours."
e2e_wait_for " Passed the end: found from the start"

e2e_note "Esc: back to the list, the bar on the line viewed"
slow_keys Escape
e2e_wait_row 1 '                            Lines that hold "modem"'
reader_wait_bar 5 " ?Quillory #1 ─ Review"

e2e_note "Esc: the issue menu as it was, the bar on issue 3"
slow_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
reader_wait_bar 8 " Quillory #3"
[ "$(e2e_capture)" = "$menu" ] || e2e_fail "the issue menu came back changed"

e2e_note "a word found in no issue"
slow_keys F3
e2e_wait_for "Find:"
slow_type "zebra"
slow_keys Enter
e2e_wait_for '"zebra" found in no issue'
slow_keys Space
e2e_wait_gone '"zebra" found in no issue'
reader_wait_bar 8 " Quillory #3"

e2e_note "the right button leaves the list, not the issue menu"
slow_keys F3
e2e_wait_for "Find:"
slow_type "modem"
slow_keys Enter
e2e_wait_for " $expected lines found "
e2e_mouse 2 40 12 M
sleep 0.3
e2e_mouse 2 40 12 m
e2e_wait_row 1 "                            Quillory Selection Menu"
sleep 0.5
e2e_running || e2e_fail "the right button ended the program"
reader_wait_bar 8 " Quillory #3"

e2e_note "the issue menu still opens the issue under its bar"
slow_keys Enter
e2e_wait_row 1 "                                  Quillory #3"
slow_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
slow_keys Escape
reader_finish
