# The terminal host's ways out by the program's own hand: a normal end, the break
# exit and a run-time error each leave the terminal exactly as it was found.
. "$(dirname "$0")/lib.sh"
probe="$2"

PATTERN_ROW="$(printf '░%.0s' $(seq 80))"

# The screen comes up: the status line over the background pattern, in its colours.
e2e_start -- "$probe"
e2e_wait_for "key=0000"
e2e_wait_row 2 "$PATTERN_ROW"
e2e_expect_style 1 2 "fg=38;5;16 bg=48;5;37"     # the pattern: black on cyan
e2e_expect_style 2 1 "fg=38;5;231 bg=48;5;19"     # the status: white on blue
[ "$(e2e_flag alternate_on)" = 1 ] || e2e_fail "not on the alternate screen"
[ "$(e2e_flag mouse_any_flag)" = 1 ] || e2e_fail "mouse reporting is off"

# Esc: exit code 0, nothing on standard error, the terminal restored.
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
[ -z "$(e2e_stderr)" ] || e2e_fail "unexpected standard error: $(e2e_stderr)"
e2e_assert_restored
e2e_note "Esc ends with 0"

# The break exit: 255, no report.
e2e_start -- "$probe"
e2e_wait_for "key=0000"
e2e_type b
e2e_wait_exit; e2e_expect_rc 255
[ -z "$(e2e_stderr)" ] || e2e_fail "unexpected standard error: $(e2e_stderr)"
e2e_assert_restored
e2e_note "the break exit ends with 255"

# A run-time error: the report on standard error, after the screen is gone (it shows
# on the normal screen), and its number as the exit code.
e2e_start -- bash -c '"$0" 2>&1' "$probe"
e2e_wait_for "key=0000"
e2e_type r
e2e_wait_exit; e2e_expect_rc 5
e2e_assert_restored
e2e_wait_for "Runtime error 005 at probe."
[ "$(e2e_capture | grep -c .)" = 1 ] || e2e_fail "the report is not the one line on the normal screen"
e2e_note "a run-time error reports on the normal screen and ends with its number"

e2e_pass
