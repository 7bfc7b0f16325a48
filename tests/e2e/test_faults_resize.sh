#!/usr/bin/env bash
# The terminal changing size under the reader.
#
# | what happens                                 | expected outcome                       |
# |----------------------------------------------|----------------------------------------|
# | a storm of resizes (larger than 80x25, odd   | no key lost: after 120 Downs the page  |
# | sizes) while Down keys arrive one by one in  | starts at line 121; back at 80x25 the  |
# | the viewer                                   | screen is whole, in its colours        |
# | shrinking below 80x25 in the viewer          | the notice with the size needed and    |
# |                                              | the size there is, nothing else        |
# | keys and clicks while too small              | dropped: nothing acts unseen           |
# | growing again to 80x25                       | the screen back exactly; keys act      |
# | at 79x25 from the start: x, Enter, Enter and | all dropped; at 80x25 the opening      |
# | Esc three times (a viewer and the end, had   | screen, as it was, and the reader      |
# | they acted)                                  | still running                          |
# | growing to 100x40 in the article menu        | the screen centred, row 1 of it at row |
# |                                              | 8 column 11, the menu unchanged in it  |
# | and back to 80x25                            | the menu exactly as before             |
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
reader="$1"

dir="$(e2e_workdir)"
seq 1 1000 | sed 's/^/line /; s/$/\r/' > "$dir/QEX-1.TXT"
page_from() { local n; for n in $(seq "$1" $(($1 + 20))); do echo "line $n"; done; }

e2e_start -d "$dir" -- "$reader"
robust_view_first_issue

# The storm runs in the background until told to calm down; it counts its resizes.
storm() {
    local sizes=(100x40 80x25 120x30 81x26 200x60 90x25 80x25)
    local size count=0
    while [ ! -e "$E2E_TMP/calm" ]; do
        for size in "${sizes[@]}"; do
            e2e_resize "${size%x*}" "${size#*x}" 2>/dev/null
            count=$((count + 1))
        done
    done
    echo "$count" > "$E2E_TMP/resizes"
}
rm -f "$E2E_TMP/calm"
storm &
storm_pid=$!
for i in $(seq 120); do e2e_keys Down; done
touch "$E2E_TMP/calm"
wait "$storm_pid"
e2e_resize 80 25
mapfile -t page < <(page_from 121)
i=0
until [ "$(e2e_row 3)" = "$(robust_page_row "line 121")" ]; do
    i=$((i + 1)); [ $i -le 250 ] || e2e_fail "the page does not start at line 121 after the storm: $(e2e_row 3)"
    sleep 0.02
done
robust_pointer_away
robust_expect_viewer 1 "${page[@]}"
robust_expect_viewer_colours
robust_expect_running_modes "$(e2e_flag pane_title)"
e2e_note "$(cat "$E2E_TMP/resizes") resizes during 120 Downs: no key lost, the screen whole"

before="$(robust_look)"
e2e_resize 60 20
e2e_wait_for "at least 80×25; it is 60×20"
e2e_capture | grep -qF "░" && e2e_fail "the screen still shows in a 60x20 terminal"
e2e_keys Down Down Down Escape
reader_right_click 30 10
e2e_resize 80 25
robust_pointer_away
robust_wait_look "$before"
e2e_keys Down
reader_wait_page 3 "  line 122"
e2e_keys Up
reader_wait_page 3 "  line 121"
e2e_note "too small: the notice, keys and clicks dropped; grown again: the screen as it was"

e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
reader_wait_bar 6 "Quillory #1"
before_text="$(e2e_capture)"
before="$(robust_look)"
e2e_resize 100 40
e2e_wait_row 8 "          $(head -1 <<< "$before_text")"
for row in 1 7 33 40; do
    [ -z "$(e2e_row $row | tr -d ' ')" ] || e2e_fail "row $row is not border: $(e2e_row $row)"
done
for row in $(seq 1 25); do
    want="$(sed -n "${row}p" <<< "$before_text")"
    got="$(e2e_row $((row + 7)))"
    [ "${got:10:80}" = "$want" ] || e2e_fail "screen row $row reads '${got:10:80}' centred, expected '$want'"
done
e2e_resize 80 25
robust_wait_look "$before"
e2e_note "a larger terminal shows the menu centred; back at 80x25 it is as it was"

e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored

e2e_start -x 79 -y 25 -d "$(reader_issues)" -- "$reader"
e2e_wait_for "at least 80×25; it is 79×25"
e2e_keys x Enter Enter Escape Escape Escape
sleep 0.5
e2e_running || e2e_fail "keys behind the notice ended the reader"
e2e_resize 80 25
e2e_wait_for "Press any key when ready"
e2e_running || e2e_fail "the reader ended"
e2e_keys Space
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_note "at 79x25 x, Enter, Enter, Esc, Esc, Esc did nothing; at 80x25 the opening screen"
e2e_keys Escape
reader_finish
