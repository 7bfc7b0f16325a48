#!/usr/bin/env bash
# Esc or the right button stops a long search across the issues: the lines found so
# far are listed and row 23 says the search was stopped; with nothing found yet the
# issue menu comes straight back. Large sparse files make the reading slow.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"

MENU_HEADER="                            Quillory Selection Menu"
slow_keys() { local key; for key in "$@"; do e2e_keys "$key"; sleep 0.15; done; }
slow_type() { local i; for ((i = 0; i < ${#1}; i++)); do e2e_type "${1:i:1}"; sleep 0.08; done; }

dir="$(e2e_workdir)"
printf 'The first issue\r\nA modem line.\r\nAnother MODEM line.\r\n' > "$dir/QEX-1.TXT"
# Each a single line of 128 MiB of zeros, which takes a while to read.
for n in $(seq 2 22); do truncate -s 128M "$dir/QEX-$n.TXT"; done

e2e_start -d "$dir" -- "$1"
e2e_wait_for "Press any key when ready"
e2e_wait_flag mouse_any_flag 1
slow_keys Space
e2e_wait_row 1 "$MENU_HEADER"

e2e_note "Esc while the issues are read: the lines found so far"
slow_keys F3
e2e_wait_for "Find:"
slow_type modem
slow_keys Enter
e2e_wait_for "Esc to stop"
sleep 0.3  # issue 1 read, the others still to come
e2e_keys Escape
e2e_wait_row 1 '                            Lines that hold "modem"'
e2e_wait_for " Search stopped - 2 lines found so far "
e2e_wait_for "│ Quillory #1 ─ A modem line."
e2e_wait_for "│ Quillory #1 ─ Another MODEM line."
reader_still 0.5 1 23
slow_keys Escape
e2e_wait_row 1 "$MENU_HEADER"
reader_wait_bar 6 " Quillory #1"

e2e_note "a right click while the issues are read, nothing found yet: the issue menu"
slow_keys F3
e2e_wait_for "Find:"
slow_type zebra
slow_keys Enter
e2e_wait_for "Esc to stop"
sleep 0.3
reader_press 2 60 14 0.15
e2e_wait_gone "Searching Quillory"
e2e_wait_row 1 "$MENU_HEADER"
reader_still 0.6 1 6 12
reader_wait_bar 6 " Quillory #1"

e2e_note "the menu goes on: Esc ends the program"
slow_keys Escape
reader_finish
