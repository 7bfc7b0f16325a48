#!/usr/bin/env bash
# A reader nobody uses sleeps at each of its waits (opening screen, issue menu,
# message, viewer), also after the pointer has moved over it.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/idle_lib.sh"

e2e_start -d "$(reader_issues)" -- "$1"
e2e_wait_for "Press any key when ready"
expect_asleep "opening screen"
e2e_keys Space
e2e_wait_row 1 "                            Quillory Selection Menu"
expect_asleep "issue menu"
e2e_keys Home Down Down Down Down Enter
e2e_wait_for " Press any key/mouse button to continue loading magazine "
expect_asleep "no-index message"
e2e_keys Enter
reader_wait_page 3 "  QUILLORY #5 -- the plain issue"
expect_asleep "viewer"
e2e_mouse 35 40 12
e2e_mouse 35 41 13
expect_asleep "viewer, the pointer moved"
e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_keys Escape
reader_finish
