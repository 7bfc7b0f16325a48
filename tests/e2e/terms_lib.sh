# The reader's screens under one terminal type, on top of lib.sh and reader_lib.sh.
# Each test_terms_*.sh says what its terminal is and how it should look, then calls
# terms_journey with the reader:
#
#   TERMS_TERM       the TERM the reader runs with
#   TERMS_ENV        extra NAME=VALUE words for its environment (may be empty)
#   TERMS_MOUSE      1 when the reader should take the mouse there, else 0
#   TERMS_ALTERNATE  1 when the terminal type has an alternate screen, else 0
#   TERMS_LOOKS      lines "KEY LOOK": how each kind of cell below looks in the pane,
#                    as e2e_style_at says it; LOOK "-" when it is not to be checked
#   TERMS_BYTES      lines "NAME HEX...": keys that this terminal sends differently
#                    from tmux, by tmux's key name and the bytes the terminal sends
#
# The journey: the opening screen, the issue menu with every list key (each proved by
# where the bar ends up: an issue chosen afterwards, or a missing issue's message),
# the article menu, the viewer with every key it takes and some it must ignore, the
# mouse where there is one, and the way out with the terminal as it was.

# Cells whose looks are checked, by screen: SCREEN COLUMN ROW KEY. A KEY is the PC
# attribute the cell is written in; "bar" is the menus' bar, white on red like the
# titles, kept apart because a monochrome display need not show the two alike. Only
# cells with a character on them: a blank end of a row may be erased by the terminal
# rather than written, and then has no foreground.
TERMS_CELLS="
opening      30  2 1E   the title band's Q
opening      27  7 0F   the picture's top edge
opening      30  9 0A   the C of the C> prompt in the picture
opening       6 10 2F   Programming
opening      66 10 4F   Edited
opening      28 25 E0   Press any key
issue-menu   29  1 4F   the menu's title
issue-menu   23 25 E0   its footer
issue-menu    1  5 30   the background pattern
issue-menu   25  5 1E   the frame's corner
issue-menu   27  6 bar  the entry under the bar
issue-menu   27  7 1F   the entry below it
message      24 10 4F   the missing-file message
message      21 15 0E   its prompt
article-menu 19 23 0E   the entry's description
article-menu 19  4 bar  the entry under the bar
viewer       35  1 4F   the issue's title
viewer        2  2 1E   the frame's corner
viewer        5  3 1F   the page's text
"

# The looks on a terminal of sixteen colours: the bright ones are the 90s and 100s.
TERMS_LOOKS_SIXTEEN="
1E    fg=93 bg=44
1F    fg=97 bg=44
4F    fg=97 bg=41
bar   fg=97 bg=41
E0    fg=30 bg=103
30    fg=30 bg=46
0E    fg=93 bg=40
0F    fg=97 bg=40
0A    fg=92 bg=40
2F    fg=97 bg=42
"

# The looks on a terminal of 256 colours: each PC colour as its nearest palette entry.
TERMS_LOOKS_PALETTE="
1E    fg=38;5;227 bg=48;5;19
1F    fg=38;5;231 bg=48;5;19
4F    fg=38;5;231 bg=48;5;124
bar   fg=38;5;231 bg=48;5;124
E0    fg=38;5;16 bg=48;5;227
30    fg=38;5;16 bg=48;5;37
0E    fg=38;5;227 bg=48;5;16
0F    fg=38;5;231 bg=48;5;16
0A    fg=38;5;83 bg=48;5;16
2F    fg=38;5;231 bg=48;5;34
"

# terms_expect_looks SCREEN: every cell of that screen looks as TERMS_LOOKS says.
terms_expect_looks() {
    local screen column row key rest look
    while read -r screen column row key rest; do
        [ "$screen" = "$1" ] || continue
        look="$(terms_look "$key")"
        [ "$look" = "-" ] && continue
        local got
        got="$(e2e_style_at "$column" "$row")"
        [ "$got" = "$look" ] || e2e_fail "$1: $rest ($column,$row) looks '$got', expected '$look'"
    done <<< "$TERMS_CELLS"
}

terms_look() {
    local key look
    while read -r key look; do
        [ "$key" = "$1" ] && { echo "$look"; return 0; }
    done <<< "$TERMS_LOOKS"
    e2e_fail "TERMS_LOOKS has no look for $1"
}

# Keys by tmux's names, each sent as this terminal would send it.
terms_keys() {
    local key name bytes found
    for key in "$@"; do
        found=""
        while read -r name bytes; do
            [ "$name" = "$key" ] && { found="$bytes"; break; }
        done <<< "${TERMS_BYTES:-}"
        if [ -n "$found" ]; then
            # shellcheck disable=SC2086
            e2e_hex $found
        else
            e2e_keys "$key"
        fi
    done
}

terms_journey() {
    local reader="$1" word line76
    local -a envs=()
    for word in $TERMS_ENV; do envs+=(-e "$word"); done
    line76="$(printf '═%.0s' $(seq 76))"

    e2e_start -d "$(reader_issues)" -t "$TERMS_TERM" ${envs[@]+"${envs[@]}"} -- "$reader"
    e2e_wait_for "Press any key when ready"
    e2e_wait_for "Noreen Vasko"
    e2e_wait_flag mouse_any_flag "$TERMS_MOUSE"
    e2e_wait_flag alternate_on "$TERMS_ALTERNATE"
    e2e_wait_row 7 "                          ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄"
    e2e_wait_row 17 "                    █████████████ ═/═[──]═══ │ ======== ■ █"
    e2e_wait_row 19 "                    █▌▌▌▌▌▌▌▌▌▌██ ═/═[──]═══ │ ======== ■ █"
    terms_expect_looks opening
    e2e_note "opening screen: the picture's glyphs and colours"

    terms_keys Space
    e2e_wait_row 1 "                            Quillory Selection Menu"
    e2e_wait_row 25 "                      Select the magazine you want to view"
    if [ "$TERMS_MOUSE" = 1 ]; then
        e2e_wait_for "╒══════════════════════════════↑"
        e2e_wait_for "╘══════════════════════════════↓"
    else
        e2e_wait_for "╒══════════════════════════════╕"
        e2e_wait_for "╘════════════════  ↓ for more ═╛"
    fi
    terms_expect_looks issue-menu
    e2e_note "issue menu: frame, scroll marks or more indicator, colours"

    # F1 does nothing in a list: read as Esc and letters it would end the menu.
    terms_keys F1 End Enter
    e2e_wait_for "Quillory #22, file name QEX-22.TXT"
    e2e_wait_for " Press any key/mouse button to continue "
    terms_expect_looks message
    terms_keys F1 Home NPage Enter
    e2e_wait_for "Quillory #16, file name QEX-16.TXT"
    terms_keys F1 PPage Down Down Up Up Enter
    e2e_wait_row 25 "                     Select article/review you want to view"
    e2e_wait_row 1 "                                  Quillory #1"
    e2e_note "issue menu keys: F1, End, Home, PgDn, PgUp, Down, Up, Enter"

    e2e_wait_for "░ Article, list, or other points of interest ░"
    terms_expect_looks article-menu
    terms_keys Down Down
    e2e_wait_for "░ Book or magazine review or description ░"
    terms_keys Up Up Enter
    reader_wait_page 3 "  ~ From the Editor's Desk"
    if [ "$TERMS_MOUSE" = 1 ]; then
        e2e_wait_row 2 "░╒${line76}↑░"
        e2e_wait_row 24 "░╘${line76}↓░"
        e2e_wait_row 25 "      Use keypad/mouse points to scroll - Esc/right mouse button to exit"
        e2e_expect_style 7 25 "$(terms_look E0)"
    else
        e2e_wait_row 2 "░╒${line76}╕░"
        e2e_wait_row 24 "░╘${line76}╛░"
        # The short help line alone on its row: nothing of the menu's footer beside it.
        e2e_wait_row 25 "                      Use keypad to scroll - Esc to exit"
        e2e_expect_style 23 25 "$(terms_look A0)"
    fi
    terms_expect_looks viewer
    e2e_note "article menu and viewer: descriptions, frame, help line, colours"

    terms_keys Down
    reader_wait_page 23 "      1. Read the whole thread before you answer the first message."
    terms_keys NPage
    reader_wait_page 3 "      2. Quote only the line you answer, not the whole letter."
    terms_keys C-NPage
    reader_wait_page 3 "  ^ Review: Byte-Sized Monthly, spring issue"
    reader_wait_page 23 "     -- end of Quillory #1 --"
    # Home, End and F1 leave the page where it is; PgUp then shows where it was.
    terms_keys Home End F1 PPage
    reader_wait_page 3 "     The weak spot is the last chapter on file transfer protocols, which"
    terms_keys C-PPage
    reader_wait_page 3 "  <> QUILLORY #1 -- the disk magazine of the Lantern Hollow BBS"
    terms_keys Up Down
    reader_wait_page 3 "     ════════════════════════════════════════════════════════════"
    terms_keys Up
    reader_wait_page 3 "  <> QUILLORY"
    e2e_note "viewer keys: Down, PgDn, Ctrl-PgDn, Home, End, F1, PgUp, Ctrl-PgUp, Up"

    if [ "$TERMS_MOUSE" = 1 ]; then
        reader_click 79 24
        reader_wait_page 3 "     ════"
        reader_click 79 2
        reader_wait_page 3 "  <> QUILLORY"
        reader_right_click 40 12
        e2e_note "mouse: the arrows scroll, the right button leaves the viewer"
    else
        terms_keys Escape
    fi
    e2e_wait_row 25 "                     Select article/review you want to view"
    terms_keys Escape
    e2e_wait_row 1 "                            Quillory Selection Menu"
    terms_keys Escape
    reader_finish
}
