#!/usr/bin/env bash
# Input arriving faster than the reader takes it.
#
# | what arrives at once                          | expected outcome                     |
# |-----------------------------------------------|--------------------------------------|
# | 300 Down keys in the viewer (a key held down, | every one taken: the page starts at  |
# | or typed ahead over a slow line)              | line 301                             |
# | 120 PgUp keys after them                      | back at line 1                       |
# | 600 mouse motion reports, a Down key in the   | the Down taken, the pointer where    |
# | middle of them                                | the last report put it               |
# | 600 more, ended by a right click              | the click taken: the viewer ends     |
# | motion flood then a click on a menu entry     | the bar goes to that entry           |
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
reader="$1"

dir="$(e2e_workdir)"
seq 1 1000 | sed 's/^/line /; s/$/\r/' > "$dir/QEX-1.TXT"

# keys NAME COUNT: the key COUNT times in one write to the terminal.
keys() { local -a many=(); local i; for i in $(seq "$2"); do many+=("$1"); done; e2e_keys "${many[@]}"; }

# motion COUNT: SGR reports of motion without a button over the page, ending on cell
# 40,12; sent in slices of 100, one write each, one right after the other.
motion() {
    local n=0 slice=() col row
    while [ $n -lt "$1" ]; do
        col=$((3 + (n * 7) % 70)) row=$((3 + (n * 5) % 20))
        [ $n -eq $(($1 - 1)) ] && col=40 row=12
        slice+=("\\033[<35;${col};${row}M")
        n=$((n + 1))
        if [ ${#slice[@]} -eq 100 ] || [ $n -eq "$1" ]; then
            e2e_bytes "$(printf '%s' "${slice[@]}")"
            slice=()
        fi
    done
}

e2e_start -d "$dir" -- "$reader"
robust_view_first_issue
keys Down 300
reader_wait_page 3 "  line 301 "
keys PPage 120
reader_wait_page 3 "  line 1 "
e2e_note "300 Downs at once: none lost"

motion 300
e2e_keys Down
motion 300
reader_wait_page 3 "  line 2 "
i=0
until [ "$(robust_style_map | awk '$1 == 12 && $2 == 40 { print $3, $4 }')" = "38;5;240 48;5;130" ]; do
    i=$((i + 1)); [ $i -le 250 ] || e2e_fail "the mouse pointer is not on cell 40,12 after the flood"
    sleep 0.02
done
motion 600
reader_right_click 40 12
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_note "a flood of mouse motion loses neither the key in it nor the click after it"

reader_wait_bar 6 " Quillory #1"
motion 600
reader_click 50 9
reader_wait_bar 9 " Quillory #4"
e2e_note "after a motion flood a click still moves the menu's bar"

e2e_keys Escape
reader_finish
