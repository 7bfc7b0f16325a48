#!/usr/bin/env bash
# Escape sequences of every kind inside issue files: each byte of them shows as its
# glyph (ESC as ←, BEL as •, the C1 bytes as the accented letters of code page 437),
# in the viewer and in the article menu alike; not one acts on the terminal.
#
# | in the file                                   | expected outcome                       |
# |-----------------------------------------------|----------------------------------------|
# | CSI colours, clears, cursor moves, edits      | glyphs; the cells keep the viewer's    |
# |                                               | colours; the rest of the screen stays  |
# | OSC title, clipboard, palette, hyperlink      | glyphs; the pane's title unchanged     |
# | DCS (tmux pass-through, queries), APC/PM/SOS  | glyphs; nothing passed through         |
# | 8-bit C1 controls 80..9F, C1 CSI/OSC/DCS      | É æ ¢ ... glyphs; no C1 code point is  |
# |                                               | sent (they are letters in UTF-8 too)   |
# | BEL, a lone ESC, SO/SI                        | glyphs; no bell, no charset shift      |
# | alternate screen off (1049, 47, 1047, 1048)   | the reader stays on the alternate      |
# |                                               | screen                                 |
# | bracketed paste on, pasted text markers       | glyphs; the paste mode only the reader's |
# | mouse modes off and other mouse encodings     | the reader's own mouse modes stay      |
# | RIS, DECSTR, DECALN, reverse video, 132 cols  | nothing reset, nothing filled          |
# | charsets (line drawing), keypad modes         | ASCII stays ASCII                      |
# | window operations, terminal queries           | no resize, no answer typed back        |
# | cursor hide and shape                         | the cursor as the reader left it       |
# | the same in titles of an indexed issue        | the menu entries and the viewer show   |
# |                                               | glyphs; a NUL inside a title is a      |
# |                                               | blank, not the end of the title        |
# Afterwards: exit 0, the terminal restored, the title as it was.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
reader="$1"

c1="C1 bytes "
for byte in $(seq 128 159); do c1+="$(printf "\\$(printf '%03o' "$byte")")"; done

lines=(
    $'CSI colour \e[31;1;5;7mred\e[0m \e[38;5;196mX\e[48;2;1;2;3mY\e[m'
    $'CSI clear \e[2J\e[3J\e[H\e[1;1H\e[J\e[K\e[2K'
    $'CSI edit \e[10;10H\e[5A\e[2L\e[3M\e[4P\e[5@\e[1;5r\e[S\e[T\e[9X'
    $'OSC title \e]0;PWNED\a \e]2;PWNED\e\\ \e]1;icon\a'
    $'OSC other \e]52;c;aGk=\a \e]4;1;#ff0000\a \e]8;;http://x\e\\link'
    $'DCS \ePtmux;\e\e]2;X\a\e\\ \eP$qm\e\\ \eP+q544e\e\\'
    $'APC PM SOS \e_apc\e\\ \e^pm\e\\ \eXsos\e\\'
    "$c1"
    $'C1 strings \x9d2;C1\x9c \x90q\x9c \x9b?1049l \x9b2J \x9b6n'
    $'BEL \a\a\a SO \x0e SI \x0f lone ESC \e'
    $'alternate off \e[?1049l \e[?47l \e[?1047l \e[?1048l'
    $'paste \e[?2004h \e[200~pasted\e[201~'
    $'mouse \e[?1000l\e[?1002h\e[?1003l\e[?1005h\e[?1006l\e[?1015h\e[?9h'
    $'reset \ec \e[!p \e7\e8 \e#8 \e[?5h \e[?3h \e[?6h'
    $'charset \e(0lqqk\e(B \e)0\x0e~\x0f \e*0 \e+0'
    $'keys \e[?1h\e= \e[?66h \e[4h \e[20h'
    $'windows \e[8;5;5t \e[2t \e[21t \e[14t'
    $'queries \e[c \e[>c \e[5n \e[6n \eZ \e[?u'
    $'cursor \e[?25l \e[5 q \e[?12h'
)

dir="$(e2e_workdir)"
expected=()
for line in "${lines[@]}"; do
    printf '%s\r\n' "$line" >> "$dir/QEX-1.TXT"
    glyphs="$(printf '%s' "$line" | robust_glyphs)"
    [ ${#glyphs} -le 74 ] || e2e_fail "fixture line too long to be seen whole: $glyphs"
    expected+=("$glyphs")
done
[ "${expected[9]:0:8}" = "BEL ••• " ] || e2e_fail "the test's own glyph table is off: ${expected[9]}"

# Titles as printf formats, so that one can hold a NUL. A title is trimmed of the
# control characters that lead it, ESC among them.
titles=(
    '~\033]2;PWNED\007 title'
    '^review \033[2J\233?1049l\033[?2004h'
    '~NUL\000inside'
)
{
    printf '<> titles\r\n'
    for title in "${titles[@]}"; do printf "$title\r\n"; done
} > "$dir/QEX-2.TXT"
entries=(" ]2;PWNED• title " " review ←[2J¢?1049l←[?2004h " " NUL inside ")

e2e_start -d "$dir" -- "$reader"
e2e_wait_for "Press any key when ready"
title="$(e2e_flag pane_title)"
robust_record_output "$E2E_TMP/escapes.out"
robust_view_first_issue
robust_pointer_away
robust_expect_viewer 1 "${expected[@]}"
robust_expect_viewer_colours
robust_expect_running_modes "$title"
e2e_note "escape sequences in the text show as glyphs and do nothing"

e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_keys Down Enter
e2e_wait_row 25 "                     Select article/review you want to view"
for entry in "${entries[@]}"; do e2e_wait_for "│$entry"; done
reader_wait_bar 4 "]2;PWNED• title "   # the pick list puts the mouse pointer on the first cell of the bar
e2e_wait_row 23 "$(printf '░%.0s' $(seq 17)) Article, list, or other points of interest $(printf '░%.0s' $(seq 19))"
robust_expect_running_modes "$title"
e2e_keys Down
e2e_wait_row 23 "$(printf '░%.0s' $(seq 19)) Book or magazine review or description $(printf '░%.0s' $(seq 21))"
e2e_keys Enter
e2e_wait_row 3 "$(robust_page_row "$(printf "${titles[1]}" | robust_glyphs)")"
e2e_wait_row 4 "$(robust_page_row "~NUL inside")"
robust_expect_running_modes "$title"
e2e_note "and so do they in titles, in the menu and in the viewer"

e2e_keys Escape
e2e_wait_row 25 "                     Select article/review you want to view"
e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
[ "$(e2e_flag pane_title)" = "$title" ] || e2e_fail "the title changed to $(e2e_flag pane_title)"
[ -z "$(e2e_stderr)" ] || e2e_fail "unexpected output: $(e2e_stderr)"
robust_end_record
robust_check_output "$E2E_TMP/escapes.out"
e2e_note "the terminal got no control from the files"

e2e_pass
