#!/usr/bin/env bash
# Issue files of raw bytes. Every byte is a character of code page 437 and shows as its
# glyph; none reaches the terminal as a control.
#
# | file                                  | expected outcome                                   |
# |---------------------------------------|----------------------------------------------------|
# | every byte 00..FF, 16 to a line       | each byte its glyph, NUL and FF blank; CR ends a   |
# | (CR and Ctrl-Z in their own places)   | line and the LF after it is skipped; LF alone is   |
# |                                       | the glyph ◙; nothing after the Ctrl-Z shows; the   |
# |                                       | frame, the colours, the modes and the title of the |
# |                                       | terminal stay as the reader set them; exit 0 and   |
# |                                       | the terminal restored                              |
# | the same in a locale without UTF-8    | plain ASCII shapes, printable ASCII as itself; not |
# |                                       | one byte above 7F is sent to the terminal          |
# | the reader's own executable           | binary with runs of NULs: shown and scrolled to    |
# | 200 kB of pseudo-random bytes         | its end with the frame and colours intact; the     |
# |                                       | terminal gets no control from it                   |
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
reader="$1"

# Line n (0 to 15) holds bytes 16n to 16n+15; CR and Ctrl-Z, which end a line and the
# text, stand as dots in the grid and appear where they do that.
grid_file() {
    local line byte
    for line in $(seq 0 15); do
        for byte in $(seq $((line * 16)) $((line * 16 + 15))); do
            case $byte in 13|26) byte=46 ;; esac
            printf "\\$(printf '%03o' "$byte")"
        done
        printf '\r\n'
    done
    printf 'LF\nalone\r'                                  # one line, the LF a glyph
    printf '\032\033[2J\033]2;AFTER\007never shown\r\n'   # past the end of the text
}

dir="$(e2e_workdir)"
grid_file > "$dir/QEX-1.TXT"
expected=()
for line in $(seq 0 15); do
    expected+=("$(head -c $(((line + 1) * 18)) "$dir/QEX-1.TXT" | tail -c 18 | head -c 16 | robust_glyphs)")
done
expected+=("LF◙alone")
[ "${expected[4]}" = "@ABCDEFGHIJKLMNO" ] || e2e_fail "the test's own glyph table is off: ${expected[4]}"

e2e_start -d "$dir" -- "$reader"
e2e_wait_for "Press any key when ready"
title="$(e2e_flag pane_title)"
robust_record_output "$E2E_TMP/grid.out"
robust_view_first_issue
robust_pointer_away
robust_expect_viewer 1 "${expected[@]}"
robust_expect_viewer_colours
robust_expect_running_modes "$title"
e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
[ "$(e2e_flag pane_title)" = "$title" ] || e2e_fail "the title changed to $(e2e_flag pane_title)"
robust_end_record
robust_check_output "$E2E_TMP/grid.out"
e2e_note "every byte shows as its glyph; the terminal gets none of them as a control"

# Without UTF-8 the glyphs become plain shapes; printable ASCII stays itself.
e2e_start -d "$dir" -e LC_ALL=C -e LANG=C -- "$reader"
e2e_wait_for "Press any key when ready"
robust_record_output "$E2E_TMP/ascii.out"
robust_view_first_issue
robust_pointer_away
for line in 2 3 4 5 6; do
    row="$(e2e_row $((line + 3)))"
    [ "${row:4:16}" = "${expected[$line]}" ] || e2e_fail "row $((line + 3)) reads '$row'"
done
e2e_capture | LC_ALL=C grep -q '[^ -~]' && e2e_fail "a character outside ASCII on the screen"
robust_expect_running_modes "$title"
e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
robust_end_record
robust_check_output "$E2E_TMP/ascii.out" ascii
e2e_note "without UTF-8 only ASCII reaches the terminal"

# Binary files: no expectation of the text, only that it is shown safely to its end.
frame_intact() {
    local row line
    [ "$(e2e_row 2)" = "░╒${ROBUST_RULE}↑░" ] || e2e_fail "top of the frame: $(e2e_row 2)"
    [ "$(e2e_row 24)" = "░╘${ROBUST_RULE}↓░" ] || e2e_fail "bottom of the frame: $(e2e_row 24)"
    for row in $(seq 3 23); do
        line="$(e2e_row "$row")"
        [ ${#line} -eq 80 ] && [ "${line:0:2}" = "░│" ] && [ "${line:78:2}" = "│░" ] \
            || e2e_fail "row $row is not a page row: '$line'"
    done
}

dir="$(e2e_workdir)"
tr -d '\032' < "$reader" > "$dir/QEX-1.TXT"   # all of it, not only up to its first Ctrl-Z
perl -e 'srand(7); print map { chr(int rand 256) } 1 .. 200000' | tr -d '\032' > "$dir/QEX-2.TXT"
e2e_start -d "$dir" -- "$reader"
e2e_wait_for "Press any key when ready"
title="$(e2e_flag pane_title)"
robust_record_output "$E2E_TMP/binary.out"
robust_view_first_issue
for issue in 1 2; do
    if [ "$issue" = 2 ]; then
        e2e_keys Down Enter
        e2e_wait_for " Press any key/mouse button to continue loading magazine "
        e2e_keys Space
        e2e_wait_for " Use keypad/mouse points to scroll - Esc/right mouse button to exit"
    fi
    robust_pointer_away
    e2e_wait_row 1 "$(printf '%34s' '')Quillory #$issue"
    frame_intact
    robust_expect_viewer_colours
    first_page="$(e2e_capture)"
    e2e_keys C-NPage PPage Down
    robust_wait_pane_change "$first_page"
    frame_intact
    robust_expect_viewer_colours
    robust_expect_running_modes "$title"
    e2e_keys C-PPage
    robust_wait_pane "$first_page"
    e2e_keys Escape
    e2e_wait_row 1 "                            Quillory Selection Menu"
done
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
[ "$(e2e_flag pane_title)" = "$title" ] || e2e_fail "the title changed to $(e2e_flag pane_title)"
robust_end_record
robust_check_output "$E2E_TMP/binary.out"
e2e_note "binary files show and scroll safely to their end"

e2e_pass
