#!/usr/bin/env bash
# On a terminal without a mouse the reader sleeps at its waits just the same.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/idle_lib.sh"

e2e_start -d "$(reader_issues)" -t linux -- "$1"
e2e_wait_for "Press any key when ready"
e2e_keys Space
e2e_wait_row 1 "                            Quillory Selection Menu"
expect_asleep "issue menu"
e2e_keys Home Down Down Down Down Enter
e2e_wait_for " Press any key/mouse button to continue loading magazine "
e2e_keys Enter
reader_wait_page 3 "  QUILLORY #5 -- the plain issue"
expect_asleep "viewer"
e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_keys Escape
reader_finish
