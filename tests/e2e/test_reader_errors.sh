#!/usr/bin/env bash
# A directory where an issue file should be: the program ends with the run-time error
# report on standard error, its number as the exit code, and the terminal restored.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"

dir="$(reader_issues)"
rm -f "$dir/QEX-3.TXT"
mkdir "$dir/QEX-3.TXT"

e2e_start -d "$dir" -- "$1"
e2e_wait_for "Press any key when ready"
e2e_keys Enter
e2e_wait_row 25 "                     Select article/review you want to view"
e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_keys Down Down Enter
e2e_wait_exit
e2e_expect_rc 5
e2e_assert_restored
[ "$(e2e_stderr)" = "Runtime error 005 at open QEX-3.TXT." ] || e2e_fail "report: '$(e2e_stderr)'"
e2e_pass
