# What the display shows beyond the cells: bright backgrounds or blinking, the text
# cursor, 8-colour terminals, monochrome (no colours, or NO_COLOR), and plain ASCII
# shapes when the locale is not UTF-8. The probe's sample on row 3 is attribute E1:
# blue on bright yellow, or blinking blue on brown when blinking is on.
. "$(dirname "$0")/lib.sh"
probe="$2"

e2e_start -- "$probe"
e2e_wait_for "key=0000 n=0 breaks=0 mode=3 "
e2e_expect_style 1 3 "fg=38;5;19 bg=48;5;227"
e2e_type k
e2e_wait_for "key=256B n=1 "
e2e_expect_style 1 3 "fg=38;5;19 bg=48;5;130 blink"
e2e_expect_style 1 2 "fg=38;5;16 bg=48;5;37"
e2e_note "bit 7: a bright background, or blinking when blinking is on"

# The cursor: hidden at first, then an underline, a block, hidden again; always at
# column 5, row 3 (tmux counts from 0).
[ "$(e2e_flag cursor_flag)" = 0 ] || e2e_fail "the hidden cursor shows"
for visible in 1 1 0; do
    e2e_type c
    e2e_wait_flag cursor_flag "$visible"
    if [ "$visible" = 1 ]; then
        [ "$(e2e_flag cursor_x),$(e2e_flag cursor_y)" = "4,2" ] || e2e_fail "the cursor is not at column 5, row 3"
    fi
done
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
e2e_note "the cursor shows, moves and hides as the display says"

# Eight colours: bright foregrounds bold, bright backgrounds their dark twins.
e2e_start -t linux -- "$probe"
e2e_wait_for "key=0000 n=0 breaks=0 mode=3 "
e2e_expect_style 2 1 "fg=37 bg=44 bold"
e2e_expect_style 1 3 "fg=34 bg=43"
e2e_expect_style 1 2 "fg=30 bg=46"
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
e2e_note "TERM=linux: bold for bright, dark backgrounds"

# Monochrome, by NO_COLOR and by a terminal type without colours: mode 7, normal,
# bright, underline and reverse only.
for how in "-e NO_COLOR=1 -t xterm-256color" "-t vt100"; do
    # shellcheck disable=SC2086
    e2e_start $how -- "$probe"
    e2e_wait_for "key=0000 n=0 breaks=0 mode=7 "
    e2e_expect_style 2 1 "fg=39 bg=49 bold"        # 1F
    e2e_expect_style 1 2 "fg=39 bg=49"             # 30
    e2e_expect_style 1 3 "fg=39 bg=49 underline"   # E1
    e2e_keys Escape
    e2e_wait_exit; e2e_expect_rc 0
    e2e_assert_restored
    e2e_note "monochrome with $how"
done
e2e_start -e NO_COLOR= -- "$probe"
e2e_wait_for "key=0000 n=0 breaks=0 mode=3 "
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_note "an empty NO_COLOR keeps the colours"

# Every byte is drawn as its code page 437 glyph, the control range included: nothing
# in a cell reaches the terminal as a control. Rows 5 to 8 hold bytes 00 to FF.
e2e_start -- "$probe"
e2e_wait_for "key=0000"
expected=(
    ' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !"#$%&'"'"'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNO'
    'PQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ'
    'áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩'
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ $(printf '░%.0s' $(seq 64))"
)
for i in 0 1 2 3; do
    row=$((5 + i))
    e2e_wait_row $row "${expected[$i]}"
done
e2e_wait_row 9 "$(printf '░%.0s' $(seq 80))"
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_note "every byte drawn as its glyph"

# A locale without UTF-8: the pattern in a plain ASCII shape.
e2e_start -e LC_ALL=C -- "$probe"
e2e_wait_for "key=0000"
e2e_wait_row 2 "$(printf '#%.0s' $(seq 80))"
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
e2e_note "ASCII shapes without a UTF-8 locale"

e2e_pass
