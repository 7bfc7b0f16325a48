#!/usr/bin/env bash
# A line wider than the page: a match past its right edge is named on row 25, Right
# brings it into view marked, Left and Right step 8 columns with the frame's top line
# saying where the page stands, and Shift with the wheel does the same. An issue whose
# lines all fit takes Right as it always did: not at all.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"

slow_keys() { local key; for key in "$@"; do e2e_keys "$key"; sleep 0.15; done; }
slow_type() { local i; for ((i = 0; i < ${#1}; i++)); do e2e_type "${1:i:1}"; sleep 0.12; done; }
centred() { local text="$1" left; left=$(( 40 - ${#1} / 2 - 1 )); text="$(printf '%*s%s' "$left" '' "$text")"; echo "${text%"${text##*[! ]}"}"; }
dots() { printf '%*s' "$1" '' | tr ' ' '.'; }
# Row 2 with the page standing at COLUMN: the label ends one cell before the corner ↑.
top_line() { local label=" ►col $1 "; printf '░╒%s%s═↑░' "$(printf '═%.0s' $(seq $((75 - ${#label}))))" "$label"; }
# The page's row 3 as "░│" and the line from the page's column on, behind two blanks.
page_row() { local text="  ${1}$(printf '%*s' 76 '')"; printf '░│%s│░' "${text:0:76}"; }

dir="$(e2e_workdir)"
{
    printf 'A magazine made for a wider screen\r\n'
    printf '%s zebra crossing\r\n' "$(dots 100)"   # zebra at column 102
    for n in $(seq 1 30); do printf 'Filler line %d.\r\n' "$n"; done
} > "$dir/QEX-1.TXT"
{
    printf 'alpha, a narrow issue\r\n'
    for n in $(seq 1 30); do printf 'Narrow line %d.\r\n' "$n"; done
} > "$dir/QEX-2.TXT"

e2e_start -d "$dir" -- "$1"
e2e_wait_for "Press any key when ready"
slow_keys Space
e2e_wait_row 1 "                            Quillory Selection Menu"
slow_keys Enter
e2e_wait_for " Press any key/mouse button to continue loading magazine "
slow_keys Space
reader_wait_page 3 "  A magazine made for a wider screen"

e2e_note "a match past column 74 is named on row 25, the page stays at column 1"
slow_keys /
e2e_wait_for "Find:"
slow_type zebra
slow_keys Enter
e2e_wait_row 25 "$(centred " Found past the right edge of the page, at column 102 ")"
e2e_wait_row 3 "$(page_row "$(dots 74)")"
e2e_wait_row 2 "░╒$(printf '═%.0s' $(seq 76))↑░"

e2e_note "Right brings it into view, marked: the page from column 33"
slow_keys Right
e2e_wait_row 2 "$(top_line 33)"
e2e_wait_row 3 "$(page_row "$(dots 68) zebra cro")"
for column in 74 78; do e2e_expect_background "$column" 3 "48;5;124"; done
for column in 73 79; do e2e_expect_background "$column" 3 "48;5;19"; done
e2e_wait_row 25 "$(centred " Use keypad/mouse points to scroll - Esc/right mouse button to exit ")"

e2e_note "Right and Left step 8 columns"
slow_keys Right
e2e_wait_row 2 "$(top_line 41)"
e2e_wait_row 3 "$(page_row "$(dots 60) zebra crossing")"
slow_keys Left Left
e2e_wait_row 2 "$(top_line 25)"
e2e_wait_row 3 "$(page_row "$(dots 74)")"

e2e_note "Shift with the wheel: down is Right (to the match again), up is Left"
e2e_mouse 69 40 12
sleep 0.15
e2e_wait_row 2 "$(top_line 33)"
e2e_expect_background 74 3 "48;5;124"
for notch in 1 2 3 4 5; do e2e_mouse 68 40 12; sleep 0.1; done
e2e_wait_row 2 "░╒$(printf '═%.0s' $(seq 76))↑░"
e2e_wait_row 3 "$(page_row "$(dots 74)")"
e2e_note "the wheel alone still scrolls a line"
e2e_mouse 65 40 12
reader_wait_page 3 "  Filler line 1."

slow_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"

e2e_note "an issue whose lines all fit: Right is no key of the viewer"
slow_keys Down Enter
e2e_wait_for " Press any key/mouse button to continue loading magazine "
slow_keys Space
reader_wait_page 3 "  alpha, a narrow issue"
slow_keys /
e2e_wait_for "Find:"
slow_type alpha
slow_keys Enter
e2e_wait_row 25 "$(centred " Passed the end: found from the start ")"
slow_keys Right
e2e_mouse 69 40 12
reader_still 0.5 2 3 25
slow_keys Down
reader_wait_page 3 "  Narrow line 1."
e2e_wait_row 25 "$(centred " Use keypad/mouse points to scroll - Esc/right mouse button to exit ")"

slow_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
slow_keys Escape
reader_finish
