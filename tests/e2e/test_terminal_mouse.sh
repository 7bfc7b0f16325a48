# The mouse: SGR reports reach the driver as buttons and screen cells, the pointer is
# drawn over its cell (attribute XOR 77: black on cyan shows light grey on red) without
# changing the cell once the terminal has said where the mouse is, positions are relative to the screen wherever it stands, and
# mouse reporting is off again after the program.
. "$(dirname "$0")/lib.sh"
probe="$2"

e2e_start -- "$probe"
e2e_wait_for "mouse=yes buttons=0 cell=41,13 "
e2e_expect_style 41 13 "fg=38;5;16 bg=48;5;37"   # the driver's pointer starts in the middle, not yet drawn

# SGR button  column row  press/release  ->  buttons held, cell
cases="
0  10 5  M  1 10,5
0  10 5  m  0 10,5
2  80 25 M  2 80,25
2  80 25 m  0 80,25
1  1 1   M  4 1,1
33 2 2   M  4 2,2
1  2 2   m  0 2,2
35 30 12 M  0 30,12
2  31 12 M  2 31,12
2  31 12 m  0 31,12
34 32 12 M  0 32,12
32 30 12 M  0 30,12
"
while read -r button column row kind held cell; do
    [ -n "$button" ] || continue
    e2e_mouse "$button" "$column" "$row" "$kind"
    e2e_wait_for "buttons=$held cell=$cell " 5
done <<< "$cases"
e2e_expect_style 30 12 "fg=38;5;248 bg=48;5;124"   # the pointer where the mouse went
e2e_expect_style 41 13 "fg=38;5;16 bg=48;5;37"   # and its old cell as it was
[ "$(e2e_char_at 30 12)" = "░" ] || e2e_fail "the pointer changed the character under it"
e2e_note "presses, releases and motion of all three buttons; the pointer follows"
e2e_note "motion carrying a button's code with none down (rxvt-unicode) presses nothing"

# Wheel notches are Up and Down keys.
e2e_mouse 64 30 12 M
e2e_wait_for "key=4800 n=1 "
e2e_mouse 65 30 12 M
e2e_wait_for "key=5000 n=2 "
e2e_note "the wheel scrolls as Up and Down"

e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
e2e_note "mouse reporting is off after the program"

# In a larger terminal, positions count from the screen's corner; outside it they
# are held at its edge.
e2e_start -x 100 -y 40 -- "$probe"
e2e_wait_for "key=0000"
cases="
11 8   1,1
90 32  80,25
1  1   1,1
100 40 80,25
50 3   40,1
"
while read -r column row cell; do
    [ -n "$column" ] || continue
    e2e_mouse 35 "$column" "$row" M
    e2e_wait_for "buttons=0 cell=$cell " 5
done <<< "$cases"
e2e_expect_style 50 8 "fg=38;5;231 bg=48;5;19"    # the mouse above the screen: no pointer at its edge
e2e_mouse 35 60 20 M
e2e_wait_for "buttons=0 cell=50,13 " 5
e2e_expect_style 60 20 "fg=38;5;248 bg=48;5;124"   # back on the screen, the pointer with it
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
e2e_note "positions relative to the centred screen, clamped at its edges"

# A type the reader knows only by its terminfo entry, which names the SGR mouse: mlterm.
e2e_start -t mlterm -- "$probe"
e2e_wait_for "mouse=yes"
[ "$(e2e_flag mouse_sgr_flag)" = 1 ] || e2e_fail "SGR mouse reports not asked for under TERM=mlterm"
e2e_mouse 0 7 3 M
e2e_wait_for "buttons=1 cell=7,3 " 5
e2e_mouse 0 7 3 m
e2e_wait_for "buttons=0 cell=7,3 " 5
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
e2e_note "TERM=mlterm has the mouse, from its terminfo entry"

# A terminal type without mouse reports: no mouse, and the modes are never set.
e2e_start -t linux -- "$probe"
e2e_wait_for "mouse=no"
[ "$(e2e_flag mouse_any_flag)" = 0 ] || e2e_fail "mouse reporting switched on for TERM=linux"
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
e2e_note "TERM=linux has no mouse"

e2e_pass
