# Terminals of other sizes: a larger one shows the 80x25 screen centred in the border
# colour (the probe's is blue), a smaller one a notice naming the size needed, and a
# resize repaints at once.
. "$(dirname "$0")/lib.sh"
probe="$2"

PATTERN_ROW="$(printf '░%.0s' $(seq 80))"
BLANKS="          "

# 100x40: the screen from column 11, row 8 (10 columns and 7 rows of border before it).
e2e_start -x 100 -y 40 -- "$probe"
e2e_wait_for "key=0000"
e2e_wait_row 9 "$BLANKS$PATTERN_ROW"
e2e_wait_row 32 "$BLANKS$PATTERN_ROW"
[[ "$(e2e_row 8)" == "$BLANKS key=0000 "* ]] || e2e_fail "the status is not at column 11 of row 8"
for row in 1 7 33 40; do
    [ -z "$(e2e_row $row)" ] || e2e_fail "row $row is not border: $(e2e_row $row)"
done
e2e_expect_background 1 9 "48;5;19"         # border: blue
e2e_expect_background 10 9 "48;5;19"
e2e_expect_style 11 9 "fg=38;5;16 bg=48;5;37"    # the screen's first column
e2e_note "a larger terminal shows the screen centred in the border colour"

# Shrinking it below 80x25 shows the notice and nothing of the screen.
e2e_resize 60 20
e2e_wait_for "at least 80×25; it is 60×20"
e2e_capture | grep -qF "░" && e2e_fail "the screen still shows in a 60x20 terminal"
e2e_note "a smaller terminal shows the notice"

# Back to 80x25: the screen as soon as it fits, in the full terminal.
e2e_resize 80 25
e2e_wait_for "key=0000"
e2e_wait_row 2 "$PATTERN_ROW"
e2e_wait_row 25 "$PATTERN_ROW"
e2e_capture | grep -qF "at least" && e2e_fail "the notice stayed"
e2e_expect_style 1 2 "fg=38;5;16 bg=48;5;37"
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
e2e_note "growing to 80x25 brings the screen back"

# Started too small: the notice from the first frame; keys behind it do nothing.
e2e_start -x 79 -y 25 -- "$probe"
e2e_wait_for "at least 80×25; it is 79×25"
e2e_keys Escape
sleep 0.3
e2e_running || e2e_fail "a key behind the notice reached the program"
e2e_resize 80 25
e2e_wait_gone "at least 80×25"
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
e2e_note "a terminal one column short gets the notice, and keys only once it is large enough"

e2e_pass
