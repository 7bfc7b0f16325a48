# Stopping and continuing: SIGTSTP gives the terminal back (normal screen, mouse
# reporting off, cursor shown) and stops; SIGCONT takes it again with every mode and
# repaints. A stop by someone else (SIGSTOP) ends in a repaint too.
. "$(dirname "$0")/lib.sh"
probe="$2"

PATTERN_ROW="$(printf '░%.0s' $(seq 80))"

e2e_start -- "$probe"
e2e_wait_for "key=0000"
e2e_signal TSTP
wait_state T
[ "$(e2e_flag alternate_on)" = 0 ] || e2e_fail "stopped on the alternate screen"
[ "$(e2e_flag mouse_any_flag)" = 0 ] || e2e_fail "stopped with mouse reporting on"
[ "$(e2e_flag cursor_flag)" = 1 ] || e2e_fail "stopped with the cursor hidden"
[ "$(stty -g < "$(e2e_pane_tty)")" = "$(cat "$E2E_TMP/stty.before")" ] || e2e_fail "stopped with our tty modes"
e2e_note "SIGTSTP leaves the screen and stops"

e2e_signal CONT
e2e_wait_flag alternate_on 1
e2e_wait_flag mouse_any_flag 1
e2e_wait_for "key=0000"
e2e_wait_row 25 "$PATTERN_ROW"
e2e_type x
e2e_wait_for "key=2D78 n=1 "
e2e_mouse 0 7 7 M
e2e_wait_for "buttons=1 cell=7,7 "
e2e_mouse 0 7 7 m
e2e_note "SIGCONT sets every mode again and repaints; keys and mouse work"

# Stopped from outside, the screen scribbled over meanwhile: repainted on continue.
e2e_signal STOP
wait_state T
printf '\033[H\033[2Jscribbled over' > "$(e2e_pane_tty)"
e2e_wait_for "scribbled over"
e2e_signal CONT
e2e_wait_gone "scribbled over"
e2e_wait_for "key=2D78"
e2e_wait_row 2 "$PATTERN_ROW"
e2e_note "a stop by SIGSTOP is repainted on SIGCONT"

e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored

e2e_pass
