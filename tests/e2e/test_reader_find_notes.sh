#!/usr/bin/env bash
# What finding says on row 25 and marks on the page, with a mouse and without one: a
# note takes the whole help line until the next key, a line picked from the search
# across the issues says where a match past the right edge is, and every match on the
# page is marked.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"

slow_keys() { local key; for key in "$@"; do e2e_keys "$key"; sleep 0.15; done; }
slow_type() { local i; for ((i = 0; i < ${#1}; i++)); do e2e_type "${1:i:1}"; sleep 0.08; done; }
column_of() { local line prefix; line="$(e2e_row "$1")"; prefix="${line%%"$2"*}"; echo $(( ${#prefix} + 1 )); }
# A text as the reader centres it on a row, as tmux shows the row (no trailing blanks).
centred() { local text="$1" left; left=$(( 40 - ${#1} / 2 - 1 )); text="$(printf '%*s%s' "$left" '' "$text")"; echo "${text%"${text##*[! ]}"}"; }

dir="$(e2e_workdir)"
{
    printf '<> QUILLORY #1 -- notes\r\n'
    printf '~ Zebras and modems\r\n'
    printf 'A modem here and a MODEM there.\r\n'
    printf '%s zebra\r\n' "$(printf '%*s' 240 '' | tr ' ' '.')"
    for n in $(seq 1 30); do printf 'Filler line %d.\r\n' "$n"; done
    printf '~ The end\r\n'
} > "$dir/QEX-1.TXT"

MOUSE_HELP=" Use keypad/mouse points to scroll - Esc/right mouse button to exit "
KEYS_HELP=" Use keypad to scroll - Esc to exit "
PAST_EDGE=" Found past the right edge of the page, at column 242 "
WRAPPED=" Passed the end: found from the start "

for term in xterm-256color linux; do
    help="$MOUSE_HELP" red="48;5;124" blue="48;5;19"
    [ "$term" = linux ] && help="$KEYS_HELP" red=41 blue=44
    e2e_note "$term: open issue 1's first title"
    e2e_start -d "$dir" -t "$term" -- "$1"
    e2e_wait_for "Press any key when ready"
    slow_keys Space
    e2e_wait_row 1 "                            Quillory Selection Menu"
    slow_keys Enter
    e2e_wait_for " Zebras and modems "
    slow_keys Enter
    reader_wait_page 3 "  ~ Zebras and modems"
    e2e_wait_row 25 "$(centred "$help")"

    e2e_note "$term: every match on the page is marked"
    slow_keys /
    e2e_wait_for "Find:"
    slow_type modem
    slow_keys Enter
    reader_wait_page 3 "  A modem here and a MODEM there."
    e2e_expect_background "$(column_of 3 "modem here")" 3 "$red"
    e2e_expect_background "$(column_of 3 "MODEM there")" 3 "$red"
    e2e_expect_background "$(( $(column_of 3 "MODEM there") + 4 ))" 3 "$red"
    e2e_expect_background "$(column_of 3 " here")" 3 "$blue"

    e2e_note "$term: the wrap note replaces the whole help line, the next key brings it back"
    slow_keys n
    e2e_wait_row 25 "$(centred "$WRAPPED")"
    slow_keys Down
    e2e_wait_row 25 "$(centred "$help")"

    e2e_note "$term: a match past the right edge is named in place of the help line"
    slow_keys /
    e2e_wait_for "Find:"
    slow_type zebra
    slow_keys Enter
    e2e_wait_row 25 "$(centred "$PAST_EDGE")"
    slow_keys Up
    e2e_wait_row 25 "$(centred "$help")"

    e2e_note "$term: a line picked from the search across the issues says the same"
    slow_keys Escape
    e2e_wait_for " Zebras and modems "
    slow_keys Escape
    e2e_wait_row 1 "                            Quillory Selection Menu"
    slow_keys F3
    e2e_wait_for "Find:"
    slow_type zebra
    slow_keys Enter
    e2e_wait_for " 2 lines found "
    slow_keys Down Enter
    e2e_wait_row 1 "                                  Quillory #1"
    e2e_wait_row 25 "$(centred "$PAST_EDGE")"
    slow_keys Down
    e2e_wait_row 25 "$(centred "$help")"
    slow_keys Escape
    e2e_wait_for " 2 lines found "
    slow_keys Escape
    e2e_wait_row 1 "                            Quillory Selection Menu"
    slow_keys Escape
    e2e_wait_exit
    e2e_expect_rc 0
done
e2e_pass
