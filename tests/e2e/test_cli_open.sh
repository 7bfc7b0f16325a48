#!/usr/bin/env bash
# --open in a terminal: a bad issue or line is a usage error before the terminal is
# touched; a good one walks, after the opening screen's key, to the place through the
# menus, so Esc goes back through them with their bars as a walk would leave them.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
reader="$(realpath "$1")"
issues="$(reader_issues)"

try="Try 'quillory --help'."
# --open value | standard error
cases="
0           |quillory: invalid issue '0' for --open: the menu has issues 1 to 22
23          |quillory: invalid issue '23' for --open: the menu has issues 1 to 22
x           |quillory: invalid issue 'x' for --open: the menu has issues 1 to 22
7:          |quillory: invalid line '' for --open: a line is 1 to 65535
7:0         |quillory: invalid line '0' for --open: a line is 1 to 65535
7:70000     |quillory: invalid line '70000' for --open: a line is 1 to 65535
"
while IFS='|' read -r value expected; do
    value="${value%% *}"
    [ -n "$value" ] || continue
    err="$(env -u TERM setsid "$reader" "$issues" "--open=$value" < /dev/null 2>&1 > /dev/null)"
    rc=$?
    [ "$rc" = 2 ] || e2e_fail "--open=$value: status $rc"
    [ "$err" = "$expected"$'\n'"$try" ] || e2e_fail "--open=$value: standard error '$err'"
done <<< "$cases"

e2e_note "--open=1:45: the opening screen first, then the review's page from line 45"
e2e_start -d "$issues" -- "$reader" --open=1:45
e2e_wait_for "Press any key when ready"
e2e_keys Space
reader_wait_page 3 '     without a single diagram that needs a magnifying glass.'
e2e_wait_row 1 "                                  Quillory #1"

e2e_note "Esc: the article menu, its bar on the review"
e2e_keys Escape
e2e_wait_row 25 "                     Select article/review you want to view"
reader_wait_bar 6 ' Review: "The Patient Modem"'
e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
reader_wait_bar 6 " Quillory #1"
e2e_keys Escape
reader_finish
