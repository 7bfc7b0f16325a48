# Helpers for the bad-file and fault tests, on top of lib.sh and reader_lib.sh:
# the glyphs a byte must show as, the viewer's rows, the look of every cell, the
# terminal's modes, and a record of every byte the program sent to the terminal.

# Code page 437 as the screen shows it, one row of 16 bytes a line, byte 0 first.
# The NUL byte and the no-break space (FF) show as blanks.
ROBUST_CP437_ROWS=(
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    " !\"#\$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "\`abcdefghijklmno"
    "pqrstuvwxyz{|}~⌂"
    "ÇüéâäàåçêëèïîìÄÅ"
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    "áíóúñÑªº¿⌐¬½¼¡«»"
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩"
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ "
)
ROBUST_GLYPH=()
for _row in "${!ROBUST_CP437_ROWS[@]}"; do
    for _col in $(seq 0 15); do
        ROBUST_GLYPH[$((_row * 16 + _col))]="${ROBUST_CP437_ROWS[$_row]:$_col:1}"
    done
done
unset _row _col

ROBUST_BLANKS="$(printf '%76s' '')"
ROBUST_RULE="$(printf '═%.0s' $(seq 76))"

# The glyphs of the bytes on standard input, as one string.
robust_glyphs() {
    local out="" byte
    for byte in $(od -An -v -tu1); do out+="${ROBUST_GLYPH[$byte]}"; done
    printf '%s' "$out"
}

# The viewer's page row for a stored line given as glyphs (the two blanks the store
# puts ahead of every line are added here): cut at 76 cells, filled up with blanks.
robust_page_row() {
    local text="  $1"
    text="${text:0:76}"
    printf '░│%s%s│░' "$text" "${ROBUST_BLANKS:0:$((76 - ${#text}))}"
}

# robust_expect_viewer ISSUE GLYPHS...: the pane is the viewer of issue ISSUE, its
# rows 3 onwards showing the given lines (as glyphs) and blank rows after them. Rows 1
# to 24 are compared whole; the pane is given until the timeout to come to that.
robust_expect_viewer() {
    local issue="$1" row title
    shift
    title="Quillory #$issue"
    local -a expected=("$(printf '%*s%s' $(((80 - ${#title}) / 2)) '' "$title")"
                       "░╒${ROBUST_RULE}↑░")
    for row in $(seq 3 23); do
        if [ $# -gt 0 ]; then expected+=("$(robust_page_row "$1")"); shift
        else expected+=("$(robust_page_row "")"); fi
    done
    expected+=("░╘${ROBUST_RULE}↓░")
    robust_retry robust_viewer_differs "${expected[@]}"
}

# robust_viewer_differs ROW1..ROW24: says how the pane's rows 1 to 24 differ from these.
robust_viewer_differs() {
    local -a pane
    local row want got
    mapfile -t pane < <(e2e_capture)
    for row in $(seq 1 24); do
        want="${!row}"
        want="${want%"${want##*[! ]}"}"
        got="${pane[$((row - 1))]:-}"
        if [ "$got" != "$want" ]; then
            printf "row %d reads\n  '%s'\nexpected\n  '%s'" "$row" "$got" "$want"
            return
        fi
    done
}

# robust_retry CHECK ARGS...: runs CHECK (which prints what is wrong, or nothing) until
# it finds nothing wrong; fails with its last words at the timeout.
robust_retry() {
    local limit=$((E2E_TIMEOUT * 50)) i=0 wrong
    while wrong="$("$@")"; [ -n "$wrong" ]; do
        i=$((i + 1)); [ $i -le $limit ] || e2e_fail "$wrong"
        sleep 0.02
    done
}

# robust_wait_pane TEXT: until the whole pane reads TEXT (as e2e_capture gives it).
robust_wait_pane() {
    local limit=$(( ${2:-$E2E_TIMEOUT} * 50 )) i=0
    until [ "$(e2e_capture)" = "$1" ]; do
        i=$((i + 1))
        [ $i -le $limit ] || e2e_fail "the pane never came back to
$1"
        sleep 0.02
    done
}

# robust_wait_pane_change TEXT: until the pane reads anything but TEXT.
robust_wait_pane_change() {
    local limit=$(( ${2:-$E2E_TIMEOUT} * 50 )) i=0
    while [ "$(e2e_capture)" = "$1" ]; do
        i=$((i + 1)); [ $i -le $limit ] || e2e_fail "the pane never changed"
        sleep 0.02
    done
}

# From the opening screen into the viewer of QEX-1.TXT, an issue without index: Enter
# opens issue 1 at once, a key ends the no-index message.
robust_view_first_issue() {
    e2e_wait_for "Press any key when ready"
    e2e_keys Enter
    e2e_wait_for " Press any key/mouse button to continue loading magazine " "${1:-$E2E_TIMEOUT}"
    e2e_keys Space
    e2e_wait_for " Use keypad/mouse points to scroll - Esc/right mouse button to exit" "${1:-$E2E_TIMEOUT}"
}

# The mouse pointer to the top-left cell, where it inverts a blank of the title row
# only, so that it hides no cell that a test reads.
robust_pointer_away() {
    e2e_mouse 35 1 1 M
    local i=0
    until [ "$(robust_style_map | awk '$1 == 1 && $2 == 1 { print $4 }')" != "48;5;124" ]; do
        i=$((i + 1)); [ $i -le 250 ] || e2e_fail "the mouse pointer never came to the corner"
        sleep 0.02
    done
}

# Every cell of the pane as "ROW COLUMN FG BG BLANK CHARACTER" with the SGR colour
# codes of capture-pane -e (39 and 49 the defaults, "38;5;N" for the 256 colours,
# reverse video swapping them) and BLANK 1 for a blank cell (which then has no
# character field), one cell a line. Blanks that end a row are not there when they were
# cleared rather than written.
robust_style_map() {
    e2e_capture_e | perl -CS -ne '
        BEGIN { ($fg, $bg, $rev, $row) = (39, 49, 0, 0) }
        chomp; $row++; $col = 0;
        while (length) {
            if (s/^\e\[([0-9;]*)m//) {
                my @c = split /;/, ($1 eq "" ? "0" : $1);
                while (@c) {
                    my $c = shift @c;
                    if ($c == 0) { ($fg, $bg, $rev) = (39, 49, 0) }
                    elsif ($c == 7) { $rev = 1 } elsif ($c == 27) { $rev = 0 }
                    elsif (($c >= 30 && $c <= 37) || $c == 39 || ($c >= 90 && $c <= 97)) { $fg = $c }
                    elsif (($c >= 40 && $c <= 47) || $c == 49 || ($c >= 100 && $c <= 107)) { $bg = $c }
                    elsif ($c == 38 || $c == 48) {
                        my $kind = shift @c;
                        my $v = $kind == 5 ? "5;" . shift(@c) : "2;" . join(";", splice(@c, 0, 3));
                        if ($c == 38) { $fg = "38;$v" } else { $bg = "48;$v" }
                    }
                }
                next;
            }
            if (s/^\e[^\[]?//) { next }
            s/^(.)//; $col++;
            print "$row $col ", ($rev ? "$bg $fg" : "$fg $bg"), " ", ($1 eq " " ? "1" : "0 $1"), "\n";
        }'
}

# The screen as a person sees it: every cell's character and colours, but no
# foreground for a blank, where it does not show.
robust_look() { robust_style_map | awk '$5 == 1 { $3 = "-" } { print }'; }

# robust_wait_look LOOK: until the screen looks as LOOK (from robust_look) again.
robust_wait_look() {
    local limit=$(( ${2:-$E2E_TIMEOUT} * 50 )) i=0
    until [ "$(robust_look)" = "$1" ]; do
        i=$((i + 1))
        if [ $i -gt $limit ]; then
            e2e_fail "the screen never looked as before; first differences:
$(diff <(echo "$1") <(robust_look) | head -8)"
        fi
        sleep 0.02
    done
}

# Every cell of the viewer in its colours, as the terminal holds them (xterm-256color:
# the 256 colours' entries): the title row white on red, the frame yellow on blue, the
# page white on blue, the pattern black on cyan at both sides, the help text black on
# yellow. A blank's foreground does not show
# and is not compared. The cell under the mouse pointer (1,1) is left out.
robust_expect_viewer_colours() { robust_retry robust_viewer_colours_differ; }

robust_viewer_colours_differ() {
    local wrong
    wrong="$(robust_style_map | awk '
        { row = $1; col = $2; fg = $3; bg = $4; blank = $5; f = ""; b = "" }
        row == 1 && col == 1 { next }
        row == 1 { f = "38;5;231"; b = "48;5;124" }
        row >= 2 && row <= 24 && (col == 1 || col == 80) { f = "38;5;16"; b = "48;5;37" }
        row >= 2 && row <= 24 && col >= 2 && col <= 79 && b == "" {
            if (row == 2 || row == 24 || col == 2 || col == 79) { f = "38;5;227" } else { f = "38;5;231" }
            b = "48;5;19"
        }
        row == 25 && col >= 6 && col <= 73 { f = "38;5;16"; b = "48;5;227" }
        b != "" && (bg != b || (!blank && fg != f)) {
            print "  " row "," col ": fg=" fg " bg=" bg ", expected fg=" f " bg=" b
            if (++bad >= 8) exit
        }')"
    [ -z "$wrong" ] || printf 'cells in the wrong colours:\n%s' "$wrong"
}

# The terminal's modes and title as tmux holds them, on one line.
robust_modes() {
    e2e_tmux display-message -p -t "$E2E_TARGET" \
        'alt=#{alternate_on} mouse=#{mouse_any_flag}/#{mouse_all_flag}/#{mouse_button_flag}/#{mouse_standard_flag}/#{mouse_sgr_flag}/#{mouse_utf8_flag} insert=#{insert_flag} keypad=#{keypad_flag}/#{keypad_cursor_flag} origin=#{origin_flag} wrap=#{wrap_flag} title=#{pane_title}'
}

# The modes the reader runs with on xterm-256color, whatever the file it shows.
ROBUST_RUNNING_MODES_PATTERN='^alt=1 mouse=1/1/0/0/1/0 insert=0 keypad=0/0 origin=0 wrap=1 title='

# robust_expect_running_modes TITLE: the reader's own modes are all in force and the
# pane's title is still TITLE.
robust_expect_running_modes() {
    local modes
    modes="$(robust_modes)"
    [[ "$modes" =~ $ROBUST_RUNNING_MODES_PATTERN ]] || e2e_fail "terminal modes changed: $modes"
    [ "${modes#*title=}" = "$1" ] || e2e_fail "the title changed: '${modes#*title=}', was '$1'"
}

# robust_record_output FILE: from now on every byte the program writes to the pane
# is also appended to FILE. robust_end_record stops that and waits for the last byte.
robust_record_output() {
    ROBUST_RECORD="$1"
    rm -f "$1" "$1.done"
    e2e_tmux pipe-pane -O -t "$E2E_TARGET" "cat >> '$1'; echo done > '$1.done'" \
        || e2e_fail "could not record the pane's output"
}

# A record still open when the script ends is closed before the scratch folder goes.
robust_cleanup() {
    if [ -n "${ROBUST_RECORD:-}" ]; then
        e2e_tmux kill-server >/dev/null 2>&1
        e2e_wait_file "$ROBUST_RECORD.done" 2
    fi
    e2e_cleanup
}
trap robust_cleanup EXIT

robust_end_record() {
    e2e_tmux pipe-pane -t "$E2E_TARGET" 2>/dev/null
    e2e_wait_file "$ROBUST_RECORD.done" || e2e_fail "the output record never ended"
    ROBUST_RECORD=""
}

# robust_check_output FILE [utf8|ascii]: what the program sent to the terminal holds
# no control that a file could have smuggled in: text is well-formed UTF-8 (or plain
# ASCII) with no C1 control; no OSC, DCS, APC, PM, SOS or reset; no bell, shift-out or
# other C0 control but backspace, tab, line feed and carriage return; of the private
# modes only those the reader itself uses (cursor, cursor keys, alternate screen, its
# own mouse reporting and paste markers), each turned off at most once; no charset but
# ASCII; no terminal query but the reader's own status request after a frame (CSI 5 n),
# no window operation but the title stack of the alternate screen.
robust_check_output() {
    local problems
    problems="$(perl -e '
        my ($file, $mode) = @ARGV;
        open(my $in, "<:raw", $file) or die "cannot read $file\n";
        local $/; my $s = <$in>; my @bad;
        if ($mode eq "ascii") {
            push @bad, "a byte above 7F" if $s =~ /[\x80-\xff]/;
        } else {
            require Encode;
            my $copy = $s;
            my $text = eval { Encode::decode("UTF-8", $copy, Encode::FB_CROAK()) };
            if (defined $text) { $s = $text } else { push @bad, "not UTF-8" }
            push @bad, sprintf("C1 control U+%04X", ord $1) if $s =~ /([\x{80}-\x{9f}])/;
        }
        my %allowed = map { $_ => 1 } (1, 7, 12, 25, 1000, 1003, 1006, 1049, 2004);
        my %off;
        while ($s =~ /\e\[([\x30-\x3f]*)([\x20-\x2f]*)([\x40-\x7e])/g) {
            my ($p, $i, $f) = ($1, $2, $3);
            if ($p =~ /^\?([\d;]+)$/ && ($f eq "h" || $f eq "l")) {
                for my $m (split /;/, $1) {
                    push @bad, "private mode ?$m$f" unless $allowed{$m};
                    $off{$m}++ if $f eq "l" && $m >= 1000;
                }
            } elsif ($p =~ /^[>?=<]/) {
                push @bad, "CSI $p$i$f";
            }
            push @bad, "CSI $p$i$f" if $i ne "" && !($i eq " " && $f eq "q");
            push @bad, "query CSI $p$f" if $f =~ /[cnixy]/ && "$p$i$f" ne "5n";
            push @bad, "window operation CSI ${p}t" if $f eq "t" && $p !~ /^2[23];0;0$/;
        }
        for my $m (sort keys %off) { push @bad, "mode ?$m turned off $off{$m} times" if $off{$m} > 1 }
        $s =~ s/\e\[[\x30-\x3f]*[\x20-\x2f]*[\x40-\x7e]//g;
        push @bad, "charset ESC $1" while $s =~ /\e([()*+][^B])/g;
        $s =~ s/\e[()*+]B//g;
        $s =~ s/\e[78=>MDE]//g;
        while ($s =~ /\e(.)/gs) { my $c = $1; push @bad, "escape ESC " . ($c =~ /[\x21-\x7e]/ ? $c : sprintf("%02X", ord $c)) }
        $s =~ s/\e.?//gs;
        push @bad, sprintf("control %02X", ord $1) while $s =~ /([\x00-\x07\x0b\x0c\x0e-\x1f\x7f])/g;
        my %seen; print join("\n", grep { !$seen{$_}++ } @bad);
    ' "$1" "${2:-utf8}")"
    [ -z "$problems" ] || e2e_fail "the terminal was sent controls it should not have:
$(echo "$problems" | head -20)"
}

# The slow terminal: robust_slow_tty.py in $relay and the python to run it in $python;
# without python3 the test skips.
robust_slow_tty() {
    relay="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/robust_slow_tty.py"
    python="$(command -v /usr/bin/python3 || command -v python3)" \
        || e2e_skip "no python3 to run the slow terminal"
}
