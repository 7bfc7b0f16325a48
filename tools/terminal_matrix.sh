#!/usr/bin/env bash
# The reader in the desktop terminals people use, each on a virtual X display at
# 80x25: keys and the mouse driven with xdotool as X input events, every check made on
# screenshots (the colour of cells), the viewer's picture kept. Writes the table of
# docs/terminals.md (between its matrix markers) and docs/terminals/*.png.
#
#   bash tools/terminal_matrix.sh [TERMINAL...]      (all of them by default)
#
# Not part of `make test`: it takes minutes and needs the terminals, which it installs
# when missing (as root; otherwise it prints the apt-get line). The reader is
# build/quillory (or $BUILD/quillory), built first; or $QUILLORY as it is.
#
# How it sees: before the reader starts, the terminal paints its own red over the
# whole screen and its sixteen palette colours on row 1 (tools/terminal_wrap.sh); the
# red area gives where the cells are, the row gives the palette. A cell's colour is the
# most frequent colour of its pixels (its background, for a blank or a ░ cell). A PC
# colour shows either exactly (direct colour), as its nearest entry of the 256-colour
# palette (xterm's values), or as the terminal's palette entry of the same colour (the
# ANSI modes); all are accepted when finding a screen.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-build}"
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
READER="${QUILLORY:-$BUILD/quillory}"
DOC="$ROOT/docs/terminals.md"
SHOTS="$ROOT/docs/terminals"
TIMEOUT=12   # seconds, for each wait
FONT="DejaVu Sans Mono"
FONT_SIZE=12
# Where a terminal takes a fontconfig pattern: full hinting, with which the font's
# block characters fill their cells.
HINTED=":hinting=true:hintstyle=hintfull"

ALL_TERMINALS=(xterm urxvt kitty alacritty konsole gnome-terminal xfce4-terminal lxterminal mlterm st qterminal)
# What every run needs; each terminal is its own package but st and urxvt.
PACKAGES=(xvfb xdotool imagemagick x11-utils dbus fonts-dejavu-core)
package_of() { case "$1" in st) echo stterm ;; urxvt) echo rxvt-unicode ;; *) echo "$1" ;; esac; }

# The PC's sixteen colours by number, and the ANSI palette index that shows each.
PC_RGB=(000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA
        555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF)
ANSI_OF_PC=(0 4 2 6 1 5 3 7 8 12 10 14 9 13 11 15)
# The nearest entry of the 256-colour cube or grey ramp to each, as xterm defines them.
PC_CUBE=(000000 0000AF 00AF00 00AFAF AF0000 AF00AF AF5F00 A8A8A8
         585858 5F5FFF 5FFF5F 5FFFFF FF5F5F FF5FFF FFFF5F FFFFFF)
BLACK=0 BLUE=1 CYAN=3 RED=4 BROWN=6 YELLOW=14

fail() { echo "terminal_matrix: $*" >&2; exit 1; }
. "$(dirname "$0")/xvfb_lib.sh"
say() { echo "[$TERMINAL] $*"; }

# The packages of every run and of the terminals in TERMINALS.
install_missing() {
    local missing=() package terminal wanted=("${PACKAGES[@]}")
    for terminal in "${TERMINALS[@]}"; do wanted+=("$(package_of "$terminal")"); done
    for package in "${wanted[@]}"; do
        dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    [ "$(id -u)" = 0 ] || fail "missing packages; run: sudo apt-get install -y ${missing[*]}"
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# ---- one display and one terminal at a time -----------------------------------------

TERM_PID="" WORK=""
stop_terminal() {
    if [ -n "$TERM_PID" ]; then
        kill -- -"$TERM_PID" 2>/dev/null || kill "$TERM_PID" 2>/dev/null || true
        wait "$TERM_PID" 2>/dev/null || true
    fi
    TERM_PID=""
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    XVFB_PID=""
}
cleanup() {
    stop_terminal
    [ -z "$WORK" ] || [ -n "${MATRIX_KEEP:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT

# The command line that opens TERMINAL at 80x25 running the wrapper. Kitty and
# alacritty draw with OpenGL, which Xvfb offers only through Mesa's software renderer.
launch() {
    local wrap=(sh "$ROOT/tools/terminal_wrap.sh" "$RUN" "$READER")
    export LIBGL_ALWAYS_SOFTWARE=1
    case "$TERMINAL" in
        xterm) xterm -fa "$FONT$HINTED" -fs "$FONT_SIZE" -geometry 80x25+0+0 -e "${wrap[@]}" ;;
        urxvt) urxvt -fn "xft:$FONT:size=$FONT_SIZE$HINTED" +sb -geometry 80x25+0+0 -e "${wrap[@]}" ;;
        kitty) kitty -o font_family="$FONT" -o font_size="$FONT_SIZE" -o initial_window_width=80c \
                   -o initial_window_height=25c -o remember_window_size=no "${wrap[@]}" ;;
        alacritty) alacritty -o window.dimensions.columns=80 -o window.dimensions.lines=25 \
                       -o "font.normal.family=$FONT" -o "font.size=$FONT_SIZE" -e "${wrap[@]}" ;;
        konsole) konsole --nofork --hide-menubar --hide-tabbar -p TerminalColumns=80 -p TerminalRows=25 \
                     -p "Font=$FONT,$FONT_SIZE" -e "${wrap[@]}" ;;
        gnome-terminal) dbus-run-session -- gnome-terminal --wait --hide-menubar --geometry=80x25+0+0 \
                            -- "${wrap[@]}" ;;
        xfce4-terminal) dbus-run-session -- xfce4-terminal --disable-server --hide-menubar --hide-toolbar \
                            --hide-scrollbar --geometry=80x25+0+0 --font="$FONT $FONT_SIZE" -x "${wrap[@]}" ;;
        lxterminal) lxterminal --no-remote --geometry=80x25 -e "${wrap[*]}" ;;
        mlterm) mlterm --geometry 80x25+0+0 --fontsize="$FONT_SIZE" -e "${wrap[@]}" ;;
        st) stterm -g 80x25+0+0 -f "$FONT:size=$FONT_SIZE$HINTED" -e "${wrap[@]}" ;;
        qterminal) qterminal -e "${wrap[*]}" ;;
        *) fail "no terminal called $TERMINAL" ;;
    esac
}

start_terminal() {
    setsid bash -c "$(declare -f launch fail); $(declare -p TERMINAL RUN ROOT READER FONT FONT_SIZE HINTED); launch" \
        >"$RUN/terminal.log" 2>&1 &
    TERM_PID=$!
    wait_file size || return 1
    # The terminal's window: the largest one on this display of its own, but for one
    # as large as the screen that the X server keeps.
    WINDOW="$(for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
                  g="$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: //p')"
                  [ -n "$g" ] && [ "$g" != 1280x1024 ] && echo "$(( ${g%x*} * ${g#*x} )) $w"
              done | sort -rn | head -1 | cut -d' ' -f2)"
    [ -n "$WINDOW" ] || return 1
}

wait_file() {
    local i=0
    until [ -e "$RUN/$1" ]; do
        i=$((i + 1)); [ $i -le $((TIMEOUT * 10)) ] || return 1
        sleep 0.1
    done
}

# ---- pictures and cells -------------------------------------------------------------

SHOT=""
shoot() {
    SHOT="$RUN/shot.png"
    import -window root "$SHOT" 2>/dev/null
}

# The most frequent colour (RRGGBB) in a pixel rectangle W H X Y of the last shot.
dominant() {
    convert "$SHOT" -crop "$1x$2+$3+$4" +repage -format %c histogram:info:- 2>/dev/null |
        sort -rn | head -1 | grep -o '#[0-9A-Fa-f]\{6\}' | cut -c2- | tr a-f A-F
}
# The colour of cell COLUMN ROW (1-based).
cell() { dominant "$CW" "$CH" $(( X0 + ($1 - 1) * CW )) $(( Y0 + ($2 - 1) * CH )); }
# The colour of a horizontal band of a cell: FROM and TO in eighths of its height.
cell_band() {
    local top=$(( CH * $3 / 8 )) bottom=$(( CH * $4 / 8 ))
    dominant "$CW" $(( bottom - top )) $(( X0 + ($1 - 1) * CW )) $(( Y0 + ($2 - 1) * CH + top ))
}

near() {  # near HEX HEX: the same colour within a few steps a channel
    local a="$1" b="$2" i d
    for i in 0 2 4; do
        d=$(( 16#${a:$i:2} - 16#${b:$i:2} ))
        [ ${d#-} -le 6 ] || return 1
    done
}
# Whether a cell colour shows PC colour N: exactly, or as the terminal's palette entry.
shows() { near "$1" "${PC_RGB[$2]}" || near "$1" "${PC_CUBE[$2]}" || near "$1" "${PALETTE[${ANSI_OF_PC[$2]}]}"; }

# wait_screen NAME COLUMN ROW PC [COLUMN ROW PC]...: until those cells show those colours.
wait_screen() {
    local name="$1" i=0 args ok
    shift
    while :; do
        shoot
        args=("$@"); ok=1
        while [ ${#args[@]} -gt 0 ]; do
            shows "$(cell "${args[0]}" "${args[1]}")" "${args[2]}" || { ok=0; break; }
            args=("${args[@]:3}")
        done
        [ $ok = 1 ] && return 0
        i=$((i + 1)); [ $i -le $((TIMEOUT * 4)) ] || { say "never came: $name"; return 1; }
        sleep 0.25
    done
}

# The viewer's page (rows 3 to 23, columns 3 to 78) as a picture of its own, once two
# shots in a row agree; prints its file. Two pages are the same when fewer than one
# pixel in 200 differs: some terminals draw the same text a little differently when a
# whole page is redrawn.
page_grab() {
    local file
    file="$(mktemp --suffix=.png "$RUN/page.XXXXXX")"
    shoot
    convert "$SHOT" -crop "$(( 76 * CW ))x$(( 21 * CH ))+$(( X0 + 2 * CW ))+$(( Y0 + 2 * CH ))" +repage "$file"
    echo "$file"
}
pages_differ() {
    local count
    count="$(compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 | cut -d' ' -f1)"
    [ "${count%.*}" -gt $(( 76 * CW * 21 * CH / 200 )) ]
}
page_now() {
    local last now i
    last="$(page_grab)"
    for i in 1 2 3 4 5 6 7 8 9; do
        sleep 0.2
        now="$(page_grab)"
        pages_differ "$last" "$now" || break
        last="$now"
    done
    echo "$now"
}
# wait_page same|other PAGE: until the page is (or is no longer) that one.
wait_page() {
    local i now
    for i in $(seq 10); do
        now="$(page_now)"
        if [ "$1" = same ]; then pages_differ "$2" "$now" || return 0
        else pages_differ "$2" "$now" && return 0; fi
        sleep 0.1
    done
    return 1
}

# ---- calibration --------------------------------------------------------------------

# Finds the cells (X0 Y0 CW CH) and the palette from the red screen, resizing a
# terminal that did not open at 80x25.
calibrate() {
    local attempt size rows cols red box
    for attempt in 1 2 3 4 5 6; do
        sleep 0.5
        size="$(cat "$RUN/size")"; rows="${size% *}"; cols="${size#* }"
        shoot
        local g; g="$(xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Geometry: //p')"
        red="$(dominant "${g%x*}" "${g#*x}" 0 0)"
        box="$(convert "$SHOT" -fill black +opaque "#$red" -fill white -opaque "#$red" \
                   -trim -format '%w %h %X %Y' info:- 2>/dev/null)"
        read -r bw bh X0 Y0 <<< "$box"
        X0="${X0#+}"; Y0="${Y0#+}"
        CW=$(( bw / cols )); CH=$(( bh / rows ))
        if [ "$size" = "25 80" ]; then
            PALETTE=()
            local n
            for n in $(seq 1 16); do PALETTE+=("$(cell "$n" 1)"); done
            RED_OF_TERMINAL="$red"
            say "cells ${CW}x${CH} from $X0,$Y0; palette ${PALETTE[*]}"
            return 0
        fi
        xdotool windowsize "$WINDOW" $(( ${g%x*} + (80 - cols) * CW )) $(( ${g#*x} + (25 - rows) * CH ))
    done
    say "could not get 80x25 (it is $size)"
    return 1
}

# ---- input ---------------------------------------------------------------------------

keys() { xdotool key --clearmodifiers --delay 120 "$@"; sleep 0.3; }
# The pointer onto a cell, coming from the cell before it as a hand moves it: some
# terminals report no motion for the pointer's first arrival in their window.
point() {
    local x=$(( X0 + ($1 - 1) * CW + CW / 2 )) y=$(( Y0 + ($2 - 1) * CH + CH / 2 ))
    xdotool mousemove $(( x - CW )) "$y"; sleep 0.05
    xdotool mousemove "$x" "$y"; sleep 0.2
}
away() { xdotool mousemove 1270 1010; sleep 0.1; }
# A click as a person makes it: press, hold, release.
click() {  # click COLUMN ROW [BUTTON [SECONDS]]
    point "$1" "$2"
    xdotool mousedown "${3:-1}"; sleep "${4:-0.08}"; xdotool mouseup "${3:-1}"
    sleep 0.4
}
# click_at COLUMN ROW BUTTON SECONDS QUARTER: a click at the QUARTERth quarter of
# the cell's width (1: its left quarter).
click_at() {
    local x=$(( X0 + ($1 - 1) * CW + CW * (2 * $5 - 1) / 8 )) y=$(( Y0 + ($2 - 1) * CH + CH / 2 ))
    xdotool mousemove $(( x - CW )) "$y"; sleep 0.05
    xdotool mousemove "$x" "$y"; sleep 0.2
    xdotool mousedown "$3"; sleep "$4"; xdotool mouseup "$3"
    sleep 0.4
}
notch() { point "$2" "$3"; xdotool click "$1"; sleep 0.4; }  # notch 4|5 COLUMN ROW

# ---- one terminal -----------------------------------------------------------------------

declare -A RESULT
note_result() { RESULT[$TERMINAL.$1]="$2"; }

# The colour mode seen on the opening screen and the issue menu: the band (blank cell
# 5,2), the prompt (blank cell 27,25) and the pattern (1,3).
judge_colours() {
    local band="$1" prompt="$2" pattern="$3" mode exact=0 palette=0 cube=0
    [ "$band" = "${PC_RGB[BLUE]}" ] && [ "$prompt" = "${PC_RGB[YELLOW]}" ] && exact=1
    [ "$band" = "${PC_CUBE[BLUE]}" ] && [ "$prompt" = "${PC_CUBE[YELLOW]}" ] && cube=1
    near "$band" "${PALETTE[${ANSI_OF_PC[BLUE]}]}" && near "$prompt" "${PALETTE[${ANSI_OF_PC[YELLOW]}]}" && palette=1
    if [ $exact = 1 ] && [ $palette = 0 ]; then
        mode="direct: the PC's exact RGB"
    elif [ $exact = 1 ]; then
        mode="the PC's exact RGB (the terminal's palette is the PC's)"
    elif [ $cube = 1 ]; then
        mode="256: the nearest entries of the 256-colour palette"
    elif [ $palette = 1 ]; then
        mode="16: the terminal's palette"
    elif near "$prompt" "${PALETTE[${ANSI_OF_PC[BROWN]}]}"; then
        mode="8: bright backgrounds dark"
    else
        mode="other"
    fi
    note_result colours "$mode (band #$band, prompt #$prompt, pattern #$pattern)"
}

# Block glyphs on the opening picture: █ (27,8) fills its cell and ▄ (27,7) its lower
# half; five █ stacked in column 21 (rows 16 to 20) and thirteen side by side on row 20
# show no line of another colour between them.
judge_glyphs() {
    local black problems=()
    black="$(cell 1 5)"
    [ "$(cell_band 27 8 0 2)" = "$(cell_band 27 8 6 8)" ] && [ "$(cell 27 8)" != "$black" ] ||
        problems+=("█ does not fill its cell")
    [ "$(cell_band 27 7 0 3)" = "$black" ] && [ "$(cell_band 27 7 5 8)" != "$black" ] ||
        problems+=("▄ is not a lower half")
    local rows columns
    rows="$(convert "$SHOT" -crop "1x$(( 5 * CH ))+$(( X0 + 20 * CW + CW / 2 ))+$(( Y0 + 15 * CH ))" +repage \
                -format %c histogram:info:- | wc -l)"
    columns="$(convert "$SHOT" -crop "$(( 13 * CW ))x1+$(( X0 + 20 * CW ))+$(( Y0 + 19 * CH + CH / 2 ))" +repage \
                   -format %c histogram:info:- | wc -l)"
    [ "$rows" -le 1 ] || problems+=("seams between rows of blocks")
    [ "$columns" -le 1 ] || problems+=("seams between blocks side by side")
    if [ ${#problems[@]} -eq 0 ]; then note_result glyphs "all; blocks join"
    else note_result glyphs "$(IFS=';'; echo "${problems[*]}" | sed 's/;/; /g')"; fi
}

# The background pattern ░ (1,3): dots of two colours, or one flat colour between them.
judge_shade() {
    local colours
    colours="$(convert "$SHOT" -crop "${CW}x${CH}+$X0+$(( Y0 + 2 * CH ))" +repage -colors 8 \
                   -format %c histogram:info:- | sort -rn | awk 'NR == 1 { top = $1 } { all += $1 } END { print int(100 * top / all) }')"
    if [ "$colours" -ge 90 ]; then
        RESULT[$TERMINAL.glyphs]="${RESULT[$TERMINAL.glyphs]:-}; ░ a flat blend of its two colours"
    fi
}

# Which screen is up, by a few cells.
screen_now() {
    shoot
    if shows "$(cell 78 3)" $BLUE && shows "$(cell 35 1)" $RED; then echo viewer
    elif shows "$(cell 19 4)" $RED && shows "$(cell 18 23)" $BLACK; then echo article-menu
    elif shows "$(cell 1 1)" $RED && shows "$(cell 27 7)" $BLUE; then echo issue-menu
    else echo other; fi
}

# From the issue menu to issue 1's first article in the viewer, by keys, whatever a
# mouse step before may have opened (a missing issue's message takes any key).
goto_viewer() {
    local step
    for step in 1 2 3 4 5; do
        case "$(screen_now)" in
            viewer) return 0 ;;
            article-menu) keys Home Return ;;
            issue-menu) keys Home Return ;;
            *) keys space ;;
        esac
        sleep 1
    done
    wait_screen "viewer" 78 3 $BLUE 35 1 $RED
}

# Esc until the reader has ended.
leave_reader() {
    local step
    for step in 1 2 3 4 5 6; do
        [ -e "$RUN/rc" ] && return 0
        [ "$(screen_now)" = other ] && keys space || keys Escape
        sleep 1
    done
    wait_file rc
}

# What went wrong, by column; filled as the journey goes and noted however it ends.
KEYS_BAD=() MOUSE_GOOD=() MOUSE_BAD=()
note_lists() {
    if [ ${#KEYS_BAD[@]} -eq 0 ]; then note_result keys "all"
    else note_result keys "not: $(IFS=';'; echo "${KEYS_BAD[*]}" | sed 's/;/; /g')"; fi
    local mouse
    mouse="$(IFS=';'; echo "${MOUSE_GOOD[*]:-}" | sed 's/;/, /g')"
    [ ${#MOUSE_BAD[@]} -eq 0 ] || mouse="${mouse:+$mouse; }not: $(IFS=';'; echo "${MOUSE_BAD[*]}" | sed 's/;/; /g')"
    note_result mouse "${mouse:-—}"
}

run_terminal() {
    RUN="$WORK/$TERMINAL"
    mkdir -p "$RUN/issues"
    cp "$ROOT"/examples/QEX-*.TXT "$RUN/issues/"
    KEYS_BAD=() MOUSE_GOOD=() MOUSE_BAD=()
    start_display "$RUN" 1280x1024
    if ! start_terminal; then note_result exit "the terminal did not open"; return; fi
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
    if ! calibrate; then note_result exit "not 80x25"; return; fi
    # A click into the window gives a Qt terminal the keyboard focus.
    point 40 12; xdotool click 1; away
    note_result term "$(sed -n 's/^TERM=//p' "$RUN/env")"
    note_result colorterm "$(sed -n 's/^COLORTERM=//p' "$RUN/env")"
    touch "$RUN/go"
    journey
    note_lists
}

# The keys first, then the mouse, so that a mouse fault cannot hide how the keys do.
journey() {
    wait_screen "opening screen" 5 2 $BLUE 1 5 $BLACK || { note_result exit "no opening screen"; return; }
    sleep 0.5
    shoot
    local band prompt pattern
    band="$(cell 5 2)"; prompt="$(cell 27 25)"
    cp "$SHOT" "$RUN/opening.png"
    judge_glyphs

    keys space
    wait_screen "issue menu" 1 1 $RED 27 6 $RED 27 7 $BLUE || { note_result exit "no issue menu"; return; }
    pattern="$(cell 1 3)"
    judge_shade
    judge_colours "$band" "$prompt" "$pattern"
    keys Down Down Up
    wait_screen "bar on issue 2" 27 7 $RED 27 6 $BLUE 27 8 $BLUE || KEYS_BAD+=("Up/Down in the menu")
    keys End
    wait_screen "bar on the last issue" 27 20 $RED 27 7 $BLUE || KEYS_BAD+=("End")
    keys Home
    wait_screen "bar on issue 1" 27 6 $RED 27 20 $BLUE || KEYS_BAD+=("Home")
    goto_viewer || { note_result exit "no viewer"; return; }

    # The viewer opens on the article's line; its keys are told by the page they leave.
    local top last start now
    top="$(page_now)"
    cp "$SHOT" "$RUN/viewer.png"
    keys Down; wait_page other "$top" || KEYS_BAD+=("Down")
    keys Up; wait_page same "$top" || KEYS_BAD+=("Up")
    keys Next; wait_page other "$top" || KEYS_BAD+=("PgDn")
    keys Prior; wait_page same "$top" || KEYS_BAD+=("PgUp")
    keys ctrl+Next
    if wait_page other "$top"; then
        last="$(page_now)"
        keys Next; wait_page same "$last" || KEYS_BAD+=("Ctrl-PgDn (not to the end)")
        # The start of the issue: from there Up changes nothing.
        keys ctrl+Prior
        if wait_page other "$last"; then
            start="$(page_now)"
            keys Up; wait_page same "$start" || KEYS_BAD+=("Ctrl-PgUp (not to the start)")
        else
            KEYS_BAD+=("Ctrl-PgUp")
        fi
    else
        KEYS_BAD+=("Ctrl-PgDn and Ctrl-PgUp (never arrive)")
    fi

    # The viewer's ↓ by a click in the left quarter of its cell (where a terminal that
    # rounds the column still reports the right one), then at its centre.
    now="$(page_now)"
    click_at 79 24 1 0.1 1
    if wait_page other "$now"; then
        now="$(page_now)"
        click_at 79 24 1 0.1 4
        if wait_page other "$now"; then MOUSE_GOOD+=("↓ arrow")
        else MOUSE_BAD+=("a click in the right half of a cell is reported one column right"); fi
    else
        click_at 78 24 1 0.1 1
        if wait_page other "$now"; then MOUSE_BAD+=("clicks are reported one column right")
        else MOUSE_BAD+=("↓ arrow"); fi
    fi
    now="$(page_now)"
    notch 4 40 12
    away
    wait_page other "$now" && MOUSE_GOOD+=("wheel in the viewer") || MOUSE_BAD+=("wheel in the viewer")
    click 40 12 3 0.15
    away
    if wait_screen "article menu after the right button" 19 4 $RED 18 23 $BLACK; then MOUSE_GOOD+=("right button")
    else MOUSE_BAD+=("right button"); keys Escape; fi

    # The issue menu: the pointer, a click on an entry, a wheel notch.
    local step
    for step in 1 2 3; do
        [ "$(screen_now)" = issue-menu ] && break
        keys Escape
    done
    if [ "$(screen_now)" = issue-menu ]; then
        point 40 15
        sleep 0.3
        shoot
        cp "$SHOT" "$RUN/pointer.png"
        local at="" c
        for c in 38 39 40 41 42; do shows "$(cell "$c" 15)" $BROWN && at="$c"; done
        case "$at" in
            40) MOUSE_GOOD+=("pointer on its cell") ;;
            "") MOUSE_BAD+=("no pointer on motion alone") ;;
            *) MOUSE_BAD+=("pointer at column $at for 40") ;;
        esac
        click 30 9 1 0.05
        if wait_screen "bar on issue 4 by a click" 27 9 $RED 27 6 $BLUE; then MOUSE_GOOD+=("click")
        else MOUSE_BAD+=("click"); fi
        notch 5 30 12
        shoot
        if shows "$(cell 27 10)" $RED; then MOUSE_GOOD+=("wheel")
        elif shows "$(cell 27 11)" $RED; then MOUSE_BAD+=("wheel: two entries a notch")
        else MOUSE_BAD+=("wheel"); fi
        away
    else
        MOUSE_BAD+=("the menus (the issue menu did not come back)")
    fi

    leave_reader || { note_result exit "did not end"; return; }
    touch "$RUN/listen"
    sleep 0.5
    click 40 12 1 0.1
    notch 5 40 12
    wait_file listened || true
    shoot
    local exit_notes=("rc $(cat "$RUN/rc")")
    [ -s "$RUN/mouse.after" ] && exit_notes+=("mouse left on")
    cmp -s "$RUN/stty.before" "$RUN/stty.after" || exit_notes+=("tty modes changed")
    [ "$(cell 40 12)" = "$RED_OF_TERMINAL" ] && exit_notes+=("screen back") || exit_notes+=("screen not back")
    [ -s "$RUN/stderr" ] && exit_notes+=("stderr: $(head -c 80 "$RUN/stderr")")
    note_result exit "$(IFS=';'; echo "${exit_notes[*]}" | sed 's/;/, /g')"

    # The viewer's picture, cropped to the 80x25 cells and cut down to a few colours.
    mkdir -p "$SHOTS"
    convert "$RUN/viewer.png" -crop "$(( 80 * CW ))x$(( 25 * CH ))+$X0+$Y0" +repage \
        -colors 32 +dither -strip "PNG8:$SHOTS/$TERMINAL.png"
}

# ---- the table -------------------------------------------------------------------------

version_of() {
    case "$1" in
        st) dpkg-query -W -f '${Version}' stterm ;;
        urxvt) dpkg-query -W -f '${Version}' rxvt-unicode ;;
        *) dpkg-query -W -f '${Version}' "$1" ;;
    esac 2>/dev/null | sed 's/-[^-]*$//; s/^[0-9]*://'
}

write_table() {
    local table="$WORK/table.md" t
    {
        echo "<!-- matrix:begin (written by tools/terminal_matrix.sh) -->"
        echo "Run on $(date -u +%Y-%m-%d), Debian $(cat /etc/debian_version), each terminal with its"
        echo "default settings but the font ($FONT $FONT_SIZE where it can be set) and the size."
        echo
        echo "| Terminal | TERM | COLORTERM | Colours | Glyphs | Keys | Mouse | Exit |"
        echo "|---|---|---|---|---|---|---|---|"
        # A terminal not run this time keeps its row from before.
        for t in "${ALL_TERMINALS[@]}"; do
            if [ -n "${RESULT[$t.exit]:-}" ]; then
                echo "| $t $(version_of "$t") | \`${RESULT[$t.term]:-?}\` | ${RESULT[$t.colorterm]:-—} |" \
                     "${RESULT[$t.colours]:-—} | ${RESULT[$t.glyphs]:-—} | ${RESULT[$t.keys]:-—} |" \
                     "${RESULT[$t.mouse]:-—} | ${RESULT[$t.exit]:-—} |"
            else
                sed -n '/<!-- matrix:begin/,/<!-- matrix:end/p' "$DOC" | grep -m1 "^| $t " || true
            fi
        done
        echo
        for t in "${ALL_TERMINALS[@]}"; do
            [ -f "$SHOTS/$t.png" ] && echo "![The viewer in $t](terminals/$t.png)"
        done
        echo "<!-- matrix:end -->"
    } > "$table"
    if grep -q '<!-- matrix:begin' "$DOC"; then
        awk -v table="$table" '
            /<!-- matrix:begin/ { while ((getline line < table) > 0) print line; skip = 1; next }
            /<!-- matrix:end -->/ { skip = 0; next }
            !skip' "$DOC" > "$WORK/doc" && cat "$WORK/doc" > "$DOC"
    else
        { echo; echo "## Desktop terminals"; echo; cat "$table"; } >> "$DOC"
    fi
}

TERMINALS=("${@:-${ALL_TERMINALS[@]}}")
[ $# -gt 0 ] || TERMINALS=("${ALL_TERMINALS[@]}")
install_missing
if [ -z "${QUILLORY:-}" ]; then make -C "$ROOT" build BUILD="$BUILD" >/dev/null; fi
[ -x "$READER" ] || fail "no reader at $READER"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/quillory-matrix.XXXXXX")"
for TERMINAL in "${TERMINALS[@]}"; do
    say "starting"
    run_terminal || true
    stop_terminal
    say "colours: ${RESULT[$TERMINAL.colours]:-—}; glyphs: ${RESULT[$TERMINAL.glyphs]:-—}"
    say "keys: ${RESULT[$TERMINAL.keys]:-—}; mouse: ${RESULT[$TERMINAL.mouse]:-—}; exit: ${RESULT[$TERMINAL.exit]:-—}"
done
write_table
echo "written: $DOC"
