#!/usr/bin/env bash
# On a terminal without a mouse the reader is keyboard-only: the issue menu keeps its
# more indicator, the viewer its short help line (alone on its row) and no arrows.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"

e2e_start -d "$(reader_issues)" -t linux -- "$1"
e2e_wait_for "Press any key when ready"
e2e_keys Space
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_wait_for "╘════════════════  ↓ for more ═╛"
e2e_keys End
e2e_wait_for "╘════════════════ ↑  for more ═╛"

e2e_note "an issue without index, read with the keys only"
e2e_keys Home Down Down Down Down Enter
e2e_wait_for "Your copy of Quillory #5 does not contain the"
e2e_keys Enter
reader_wait_page 3 "  QUILLORY #5 -- the plain issue"
e2e_wait_for " Use keypad to scroll - Esc to exit"
# Row 25 is the help line alone, in its colours across the row: nothing of the menu's
# longer footer stays beside it.
e2e_wait_row 25 "                      Use keypad to scroll - Esc to exit"
help_bg="$(e2e_style_at 30 25 | grep -o 'bg=[0-9;]*')"
[ "$(e2e_style_at 1 25 | grep -o 'bg=[0-9;]*')" = "$help_bg" ] || e2e_fail "row 25 left of the help line is not in its colours"
e2e_wait_for "╒════════════════════════════════════════════════════════════════════════════╕"
e2e_keys C-NPage
reader_wait_page 23 "  -- end of Quillory #5 --"
e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_keys Escape
reader_finish
