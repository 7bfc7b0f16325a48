# Helpers for the reader's journeys, on top of lib.sh.

# The screens are checked by their glyphs, so the terminal and the program speak UTF-8.
export LC_ALL=C.UTF-8

# A work folder holding the sample issues; prints its path.
reader_issues() {
    local dir examples
    examples="$(cd "$(dirname "$0")/../../examples" && pwd)"
    dir="$(e2e_workdir)"
    cp "$examples"/QEX-*.TXT "$dir"/
    echo "$dir"
}

# reader_wait_prefix ROW TEXT [SECONDS]: until row ROW begins with TEXT.
reader_wait_prefix() {
    local row="$1" text="$2" limit=$(( ${3:-$E2E_TIMEOUT} * 50 )) i=0 line
    while :; do
        line="$(e2e_row "$row")"
        [ "${line#"$text"}" != "$line" ] && return 0
        i=$((i + 1))
        [ $i -le $limit ] || e2e_fail "row $row never began with '$text' (it reads '$line')"
        sleep 0.02
    done
}

# The viewer's page row ROW (3 to 23) shows TEXT from its first column.
reader_wait_page() { reader_wait_prefix "$1" "░│$2" "${3:-}"; }

# reader_wait_bar ROW TEXT: until the entry TEXT on row ROW is under the bar (white on
# red), with nothing between the bar's colour and TEXT but the bar's blanks; the colours
# are read from the pane's escape sequences. Blanks may have been erased rather than
# written, which leaves them without a foreground colour.
# The bar's red background as an extended regular expression: SGR 41 in 8 or 16
# colours, palette entry 124 in 256.
READER_BAR_BACKGROUND="[[;](41|48;5;124)m"
reader_wait_bar() {
    local row="$1" text="$2" limit=$(( E2E_TIMEOUT * 50 )) i=0 esc=$'\e'
    # The leading blanks may come before or after the foreground's change.
    local body="${text#"${text%%[! ]*}"}"
    until e2e_row_e "$row" | sed "s/${esc}\[39m//g" | grep -qE "$READER_BAR_BACKGROUND(${esc}\[[0-9;]*m| )*$body"; do
        i=$((i + 1))
        [ $i -le $limit ] || e2e_fail "'$text' on row $row never came under the bar: $(e2e_row_e "$row" | cat -v)"
        sleep 0.02
    done
}

# reader_press BUTTON COLUMN ROW SECONDS: the button (0 left, 2 right) goes down on
# the cell and comes up SECONDS later, as a hand clicks: 0.05 to 0.4 s, a right click
# often longer.
reader_press() {
    e2e_mouse "$1" "$2" "$3" M
    sleep "$4"
    e2e_mouse "$1" "$2" "$3" m
}

# A quick click of the left button on a cell, and a right click.
reader_click() { reader_press 0 "$1" "$2" 0.05; }
reader_right_click() { reader_press 2 "$1" "$2" 0.2; }

# reader_still SECONDS ROW...: for SECONDS the given rows do not change.
reader_still() {
    local seconds="$1" row before=()
    shift
    for row in "$@"; do before+=("$(e2e_row "$row")"); done
    sleep "$seconds"
    local i=0
    for row in "$@"; do
        [ "$(e2e_row "$row")" = "${before[$i]}" ] || e2e_fail "row $row changed: '${before[$i]}' -> '$(e2e_row "$row")'"
        i=$((i + 1))
    done
    e2e_running || e2e_fail "the program ended"
}

# Ends the journey: the program quits with exit code 0 and gives the terminal back.
reader_finish() {
    e2e_wait_exit
    e2e_expect_rc 0
    e2e_assert_restored
    [ -z "$(e2e_stderr)" ] || e2e_fail "unexpected output: $(e2e_stderr)"
    e2e_pass
}

# reader_walk_keys KEY...: each key once the program has taken what came before and
# sleeps, waiting for more, for as long as it runs: under a memory limit it may end on
# any screen, so no key waits for a screen of its own.
reader_walk_keys() {
    local key i
    for key in "$@"; do
        i=0
        until ! e2e_running || { [ "$(e2e_input_waiting 2>/dev/null)" = 0 ] && [ "$(e2e_process_state 2>/dev/null)" = S ]; }; do
            i=$((i + 1)); [ $i -le $((E2E_TIMEOUT * 50)) ] || e2e_fail "the program never took its input"
            sleep 0.02
        done
        e2e_running || return 0
        e2e_keys "$key"
    done
}
