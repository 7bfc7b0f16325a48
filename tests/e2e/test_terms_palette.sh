#!/usr/bin/env bash
# The PC's colours on terminals of 256 colours without direct colour: every one of the
# 256 attributes, cell by cell as tmux holds it, is the palette entry nearest the PC's
# colour (the cube or the grey ramp, never the first sixteen, which a theme changes);
# QUILLORY_COLORS=16 gives the sixteen ANSI colours back.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
probe="$2"

# By PC colour 0-15: the palette entry, and the ANSI colour of the sixteen.
PALETTE=(16 19 34 37 124 127 130 248 240 63 83 87 203 207 227 231)
ANSI=(0 4 2 6 1 5 3 7 8 12 10 14 9 13 11 15)

sixteen_fg() { local a=${ANSI[$1]}; echo $(( a < 8 ? 30 + a : 82 + a )); }
sixteen_bg() { local a=${ANSI[$1]}; echo $(( a < 8 ? 40 + a : 92 + a )); }

# The probe's chart: an x in attribute 16 × (row − 10) + column − 1, rows 10 to 25.
expected_chart() {
    local attribute fg bg
    for ((attribute = 0; attribute < 256; ++attribute)); do
        if [ "$1" = palette ]; then
            fg="38;5;${PALETTE[$((attribute & 15))]}" bg="48;5;${PALETTE[$((attribute >> 4))]}"
        else
            fg="$(sixteen_fg $((attribute & 15)))" bg="$(sixteen_bg $((attribute >> 4)))"
        fi
        echo "$((10 + attribute / 16)) $((1 + attribute % 16)) $fg $bg 0 x"
    done
}

shown_chart() { robust_style_map | awk '$1 >= 10 && $2 <= 16'; }

expect_chart() {
    local want i=0
    want="$(expected_chart "$1")"
    until [ "$(shown_chart)" = "$want" ]; do
        i=$((i + 1))
        [ $i -le 250 ] || e2e_fail "$2: cells in other colours than the chart's:
$(diff <(echo "$want") <(shown_chart) | head -8)"
        sleep 0.02
    done
}

for term in xterm-256color tmux-256color; do
    e2e_start -t "$term" -- "$probe"
    e2e_wait_for "key=0000 n=0 breaks=0 mode=3 "
    e2e_type a
    e2e_wait_for "key=1E61 n=1 "
    expect_chart palette "$term"
    e2e_keys Escape
    e2e_wait_exit; e2e_expect_rc 0
    e2e_assert_restored
    e2e_note "TERM=$term: every attribute in the 256 colours' entries nearest the PC's"
done

e2e_start -t xterm-256color -e QUILLORY_COLORS=16 -- "$probe"
e2e_wait_for "key=0000 n=0 breaks=0 mode=3 "
e2e_type a
e2e_wait_for "key=1E61 n=1 "
expect_chart sixteen "QUILLORY_COLORS=16"
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_note "QUILLORY_COLORS=16: the theme's sixteen colours"

# The reader itself: its viewer, every cell, in the palette's entries.
e2e_start -t tmux-256color -d "$(reader_issues)" -- "$1"
e2e_wait_for "Press any key when ready"
e2e_keys Enter
e2e_wait_for " Article, list, or other points of interest "
sleep 0.2
e2e_keys Enter
reader_wait_page 3 "  ~ From the Editor's Desk"
robust_pointer_away
robust_expect_viewer_colours
e2e_keys Escape
e2e_wait_for " Article, list, or other points of interest "
sleep 0.2
e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
sleep 0.2
e2e_keys Escape
e2e_note "TERM=tmux-256color: the viewer's every cell in the palette's entries"
reader_finish
