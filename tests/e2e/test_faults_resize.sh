#!/usr/bin/env bash
# The terminal changing size under the reader.
#
# | what happens                                 | expected outcome                       |
# |----------------------------------------------|----------------------------------------|
# | a storm of resizes (larger, smaller than     | no key lost: after 120 Downs the page  |
# | 80x25, odd sizes) while Down keys arrive one | starts at line 121; back at 80x25 the  |
# | by one in the viewer                         | screen is whole, in its colours        |
# | shrinking below 80x25 in the viewer          | the notice with the size needed and    |
# |                                              | the size there is, nothing else        |
# | keys while too small                         | still read: the page moves             |
# | growing again to 80x25                       | the screen back exactly                |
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
    local sizes=(100x40 80x25 60x20 120x30 81x26 79x24 200x60 80x24 40x10 90x25 80x25)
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
e2e_keys Down Down Down
e2e_resize 80 25
reader_wait_page 3 "  line 124"
e2e_keys Up Up Up
reader_wait_page 3 "  line 121"
robust_wait_look "$before"
e2e_note "too small: the notice, and the keys still work; grown again: the screen back"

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
reader_finish
