#!/usr/bin/env bash
# Issues on a slow disk: every read of a plain file waits 20 ms (a preloaded stand-in
# for the disk, QUILLORY_SLOW_READ).
#
# | what is read                                  | expected outcome                      |
# |-----------------------------------------------|---------------------------------------|
# | an issue whose first line is 64 MiB (20 s to  | Esc 1 s in gives the reading up: the  |
# | read), Esc 1 s after Enter, then Down         | issue menu in a fraction of a second, |
# |                                               | its bar moved by the Down             |
# | the same past the no-index message, in the    | Esc gives the load up: the issue menu |
# | load, Esc 1 s after the message's key         | well before the reading would end     |
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
reader="$1"
[ -n "${QUILLORY_SLOW_READ:-}" ] && [ -e "$QUILLORY_SLOW_READ" ] || e2e_skip "no slow disk (QUILLORY_SLOW_READ)"
ISSUE_HEADER="                            Quillory Selection Menu"
ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

dir="$(e2e_workdir)"
truncate -s 64M "$dir/QEX-1.TXT"                               # one line of NULs
{ printf 'first\r\n'; head -c $((64 * 1024 * 1024)) /dev/zero; } > "$dir/QEX-2.TXT"  # then one long line
e2e_start -d "$dir" -e "LD_PRELOAD=$QUILLORY_SLOW_READ" -- "$reader"
e2e_wait_for "Press any key when ready"
e2e_keys Space
reader_wait_bar 6 "Quillory #1"
e2e_keys Enter
# While the line is read the screen is presented: the menu's window is gone.
e2e_wait_gone "│ Quillory #1"
sleep 0.9
started=$(date +%s%N)
e2e_keys Escape
e2e_wait_for "│ Quillory #1"
took=$(ms_since "$started")
e2e_keys Down  # and the menu takes keys again
reader_wait_bar 7 "Quillory #2"
e2e_capture | grep -qF "does not contain" && e2e_fail "the issue was not given up"
[ "$took" -lt 1000 ] || e2e_fail "Esc 1 s into a 64 MiB first line took $took ms"
e2e_note "Esc 1 s into a 64 MiB first line at 20 ms a read: back at the issue menu in $took ms"

e2e_keys Enter
e2e_wait_for " Press any key/mouse button to continue loading magazine "
e2e_keys Space
e2e_wait_for "Scanning Quillory #2"
sleep 0.9
started=$(date +%s%N)
e2e_keys Escape
e2e_wait_for "│ Quillory #2"
took=$(ms_since "$started")
e2e_keys Down
reader_wait_bar 8 "Quillory #3"
[ "$took" -lt 1000 ] || e2e_fail "Esc 1 s into loading a 64 MiB line took $took ms"
e2e_note "Esc 1 s into loading a 64 MiB line: back at the issue menu in $took ms"
e2e_keys Escape
reader_finish
