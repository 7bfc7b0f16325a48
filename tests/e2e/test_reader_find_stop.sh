#!/usr/bin/env bash
# Esc or the right button stops a search across the issues: the lines found so far are
# listed and row 23 says the search was stopped; with nothing found yet the issue menu
# comes straight back. The search is held at the open of each issue after the first
# until the stop has reached the reader's terminal, so it is certainly still running
# when the stop comes, however fast the machine reads.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
e2e_needs python3

MENU_HEADER="                            Quillory Selection Menu"
slow_keys() { local key; for key in "$@"; do e2e_keys "$key"; sleep 0.15; done; }
slow_type() { local i; for ((i = 0; i < ${#1}; i++)); do e2e_type "${1:i:1}"; sleep 0.08; done; }

dir="$(e2e_workdir)"
printf 'The first issue\r\nA modem line.\r\nAnother MODEM line.\r\n' > "$dir/QEX-1.TXT"
for n in $(seq 2 22); do printf 'Issue %s\r\nNothing to find here.\r\n' "$n" > "$dir/QEX-$n.TXT"; done

# stop_search: the stop sent while the search waits at issue 2's open has reached the
# terminal; each held open goes on until the search's popup is gone (the reader notices
# the stop at its next look, a lone Esc after its quiet time).
stop_search() {
    local i=0
    e2e_wait_input_waiting
    while e2e_capture | grep -qF -- "Searching Quillory"; do
        i=$((i + 1)); [ $i -le $((E2E_TIMEOUT * 50)) ] || e2e_fail "the search never stopped"
        ! e2e_held || e2e_release
        sleep 0.02
    done
}

mapfile -t hold < <(e2e_hold_env 'QEX-[2-9].TXT:QEX-[12][0-9].TXT')
e2e_start -d "$dir" "${hold[@]}" -- "$1"
e2e_wait_for "Press any key when ready"
e2e_wait_flag mouse_any_flag 1
slow_keys Space
e2e_wait_row 1 "$MENU_HEADER"

e2e_note "Esc while the issues are read: the lines found so far"
slow_keys F3
e2e_wait_for "Find:"
slow_type modem
slow_keys Enter
[ "$(e2e_wait_held)" = QEX-2.TXT ] || e2e_fail "the search held at another issue than 2"
# The progress line may still name issue 1: its frame goes once the terminal has
# answered for the one before, and the reader is held in issue 2's open meanwhile.
e2e_wait_for "Searching Quillory #"
e2e_keys Escape
stop_search
e2e_wait_for " Search stopped - 2 lines found so far "
e2e_wait_row 1 '                            Lines that hold "modem"'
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
[ "$(e2e_wait_held)" = QEX-2.TXT ] || e2e_fail "the search held at another issue than 2"
# The progress line may still name issue 1: its frame goes once the terminal has
# answered for the one before, and the reader is held in issue 2's open meanwhile.
e2e_wait_for "Searching Quillory #"
reader_press 2 60 14 0.15
stop_search
e2e_wait_row 1 "$MENU_HEADER"
reader_still 0.6 1 6 12
! e2e_capture | grep -qF '"zebra" found in no issue' || e2e_fail "the search was not stopped"
reader_wait_bar 6 " Quillory #1"

e2e_note "the menu goes on: Esc ends the program"
slow_keys Escape
reader_finish
