#!/usr/bin/env bash
# Issue files too big for the reader: it keeps what it has room for and reads no more
# of the file than it must.
#
# | file                                        | expected outcome                        |
# |---------------------------------------------|-----------------------------------------|
# | a gigabyte: an indexed issue of 20000 title | the first 10000 lines and the first 200 |
# | lines, then a sparse hole to 1 GB           | titles; the viewer ends at line 10000;  |
# |                                             | only those lines are read, not the hole |
# | a gigabyte of nothing but NULs (sparse)     | one line without an end, read once up   |
# |                                             | to the 64 MiB the reader reads of any   |
# |                                             | file: shown as one blank line after the |
# |                                             | no-index message                        |
# | lines of a megabyte: one of letters, one of | each cut to its first 255 bytes, of     |
# | LFs without a CR, then a short line         | which the viewer shows 74; the rest up  |
# |                                             | to the CR is skipped, not made lines    |
# None crashes or hangs; each ends with exit 0 and the terminal restored.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
reader="$1"
GIGABYTE=1073741824

# Bytes the program has read through system calls so far (terminal input included).
bytes_read() { awk '/^rchar:/ { print $2 }' "/proc/$E2E_PID/io"; }

dir="$(e2e_workdir)"
{
    printf '<> a big issue\r\n'
    seq 1 20000 | sed 's/^/~title /; s/$/\r/'
} > "$dir/QEX-1.TXT"
truncate -s "$GIGABYTE" "$dir/QEX-1.TXT"
truncate -s "$GIGABYTE" "$dir/QEX-2.TXT"
{
    printf 'A'; head -c 1048576 /dev/zero | tr '\0' 'x'; printf '\r\n'
    printf 'B'; head -c 1048576 /dev/zero | tr '\0' '\n'; printf 'tail of B\r\n'
    printf 'C the end\r\n'
} > "$dir/QEX-3.TXT"

e2e_start -d "$dir" -- "$reader"
e2e_wait_for "Press any key when ready"
e2e_keys Enter
e2e_wait_row 25 "                     Select article/review you want to view" 60
e2e_wait_for "│ title 1   "
e2e_keys End
e2e_wait_for "│ title 200 "
read_so_far="$(bytes_read)"
[ "$read_so_far" -lt 4000000 ] || e2e_fail "$read_so_far bytes read for 10000 short lines"
e2e_keys Enter
reader_wait_page 3 "  ~title 200"
e2e_keys C-NPage
reader_wait_page 23 "  ~title 9999"       # line 10000: the line after "<>" is title 1
reader_wait_page 3 "  ~title 9979"
e2e_keys Escape
e2e_wait_row 25 "                     Select article/review you want to view"
e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_note "a gigabyte issue loads its first 10000 lines and 200 titles and reads no further"

e2e_keys Down Enter      # the issue menu opens on issue 1 again (the last title was 200)
e2e_wait_for " Press any key/mouse button to continue loading magazine " 60
e2e_keys Space
e2e_wait_for " Use keypad/mouse points to scroll - Esc/right mouse button to exit" 60
robust_pointer_away
robust_expect_viewer 2
read_so_far="$(bytes_read)"
cap=$((64 * 1024 * 1024))
[ "$read_so_far" -gt "$cap" ] || e2e_fail "only $read_so_far bytes read of a line a gigabyte long"
[ "$read_so_far" -lt $((cap + 8000000)) ] || e2e_fail "$read_so_far bytes read: past the 64 MiB, or twice"
e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_note "a gigabyte of NULs is one blank line"

e2e_keys Down Enter
e2e_wait_for " Press any key/mouse button to continue loading magazine "
e2e_keys Space
e2e_wait_for " Use keypad/mouse points to scroll - Esc/right mouse button to exit"
robust_pointer_away
robust_expect_viewer 3 "A$(printf 'x%.0s' $(seq 73))" "B$(printf '◙%.0s' $(seq 73))" "C the end"
robust_expect_viewer_colours
e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_note "lines of a megabyte are cut, their rest skipped"

e2e_keys Escape
reader_finish
