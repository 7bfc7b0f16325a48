#!/usr/bin/env bash
# The README's pictures, taken from the real reader in a real xterm on a virtual X
# display: the opening screen, the issue menu, an article menu and the viewer.
#
#   bash tools/screenshot.sh [OUTPUT_DIR]        (docs/ by default)
#
# The reader is build/quillory (or $BUILD/quillory), brought up to date first; or
# $QUILLORY, taken as it is. The X tools it needs are installed when missing (as
# root; otherwise it prints the apt-get line). The reader talks to xterm directly with
# TERM=xterm-256color, keys arrive as X key events, and each picture is taken once the
# screen shows it: the colour of a few blank cells tells which screen is up. xterm
# gets the PC's own sixteen colours, so the pictures show the colours the screens
# were drawn in.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${1:-$ROOT/docs}"
BUILD="${BUILD:-build}"  # the build folder, as for make
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
READER="${QUILLORY:-$BUILD/quillory}"
TIMEOUT=15  # seconds, for every wait

PACKAGES=(xvfb xterm xdotool imagemagick fonts-dejavu-core)
# Has every code page 437 glyph; with full hinting its blocks fill the whole cell, with
# no seam between rows.
FONT="DejaVu Sans Mono:hinting=true:hintstyle=hintfull"
FONT_SIZE=12

# The VGA text palette in the terminal's colour order (red and blue swapped against
# the PC's numbering): black, red, green, brown, blue, magenta, cyan, light grey, and
# the bright eight.
PALETTE=(000000 AA0000 00AA00 AA5500 0000AA AA00AA 00AAAA AAAAAA
         555555 FF5555 55FF55 FFFF55 5555FF FF55FF 55FFFF FFFFFF)

fail() { echo "screenshot: $*" >&2; exit 1; }
. "$(dirname "$0")/xvfb_lib.sh"

install_missing() {
    local missing=() package
    for package in "${PACKAGES[@]}"; do
        dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" != 0 ]; then
        fail "missing packages; run: sudo apt-get install -y ${missing[*]}"
    fi
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

build_reader() {
    if [ -n "${QUILLORY:-}" ]; then
        [ -x "$READER" ] || fail "no reader at $READER"
        return 0
    fi
    make -C "$ROOT" build BUILD="$BUILD" >/dev/null
    [ -x "$READER" ] || fail "the build made no $READER"
}

SCRATCH=""
XTERM_PID=""
cleanup() {
    [ -z "$XTERM_PID" ] || kill "$XTERM_PID" 2>/dev/null || true
    [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
    [ -z "$SCRATCH" ] || rm -rf "$SCRATCH"
}
trap cleanup EXIT

start_xterm() {
    local -a resources=(
        -xrm "XTerm*cursorBlink: never"     # a still cursor, the same in every run
        -xrm "XTerm*allowSendEvents: false"
    )
    local i
    for i in "${!PALETTE[@]}"; do resources+=(-xrm "XTerm*color$i: #${PALETTE[$i]}"); done
    (
        cd "$SCRATCH/issues"
        exec xterm -tn xterm-256color -fa "$FONT" -fs "$FONT_SIZE" -geometry 80x25+0+0 \
            -b 0 +sb -bg '#000000' -fg '#AAAAAA' -cr '#AAAAAA' "${resources[@]}" \
            -e sh -c 'LC_ALL=C.UTF-8 "$0"; echo $? > ../rc' "$READER"
    ) &
    XTERM_PID=$!
    i=0
    # Focus can be given only once the window is on the screen.
    until WINDOW="$(xdotool search --onlyvisible --pid "$XTERM_PID" 2>/dev/null | head -1)" &&
        [ -n "$WINDOW" ] && xdotool windowfocus --sync "$WINDOW" 2>/dev/null; do
        i=$((i + 1)); [ $i -le $((TIMEOUT * 20)) ] || fail "xterm did not open"
        sleep 0.05
    done
    local geometry
    geometry="$(xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Geometry: //p')"
    CELL_W=$(( ${geometry%x*} / 80 ))
    CELL_H=$(( ${geometry#*x} / 25 ))
}

# The mean colour of cell COLUMN ROW (1-based) as hex, from a picture of the window.
cell_colour() {
    import -window "$WINDOW" png:- 2>/dev/null |
        convert png:- -crop "${CELL_W}x${CELL_H}+$(( ($1 - 1) * CELL_W ))+$(( ($2 - 1) * CELL_H ))" \
            +repage -scale '1x1!' -format '%[hex:p{0,0}]' info:- 2>/dev/null | cut -c1-6
}

# wait_cells NAME COLUMN ROW HEX [COLUMN ROW HEX]...: until every cell has that colour
# (or, for !HEX, any other).
wait_cells() {
    local name="$1" i=0 args
    shift
    while :; do
        args=("$@")
        local all=1
        while [ ${#args[@]} -gt 0 ]; do
            local want="${args[2]}" got
            got="$(cell_colour "${args[0]}" "${args[1]}")"
            if [ "${want#!}" != "$want" ]; then
                [ "$got" != "${want#!}" ] || { all=0; break; }
            else
                [ "$got" = "$want" ] || { all=0; break; }
            fi
            args=("${args[@]:3}")
        done
        [ $all = 1 ] && return 0
        i=$((i + 1)); [ $i -le $((TIMEOUT * 10)) ] || fail "the $name never came up"
        sleep 0.1
    done
}

# Keys go to the focused window as if typed: xterm ignores synthetic events sent to it.
keys() { xdotool key --clearmodifiers --delay 80 "$@"; }

# The pointer on a cell; the reader draws its mouse cursor there.
point_at() {
    xdotool mousemove --window "$WINDOW" \
        $(( ($1 - 1) * CELL_W + CELL_W / 2 )) $(( ($2 - 1) * CELL_H + CELL_H / 2 ))
}

shoot() {
    sleep 0.3  # the last frame settles
    import -window "$WINDOW" "$OUT/$1.png"
    echo "$OUT/$1.png"
}

BLUE=0000AA RED=AA0000 BLACK=000000 YELLOW=FFFF55

install_missing
build_reader
mkdir -p "$OUT"
SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/quillory-shots.XXXXXX")"
mkdir "$SCRATCH/issues"
cp "$ROOT"/examples/QEX-*.TXT "$SCRATCH/issues/"
start_display "$SCRATCH" 1024x768
start_xterm

# The blue band's first cell and the blank start of the prompt's row.
wait_cells "opening screen" 1 2 "$BLUE" 1 25 "$BLACK"
shoot opening

keys space
# The title row in red, the footer in yellow.
wait_cells "issue menu" 1 1 "$RED" 1 25 "$YELLOW"
point_at 40 6  # on the highlighted entry, as if about to click it
shoot issue-menu

keys Return
# The blank that opens the entry's description on row 23.
wait_cells "article menu" 18 23 "$BLACK"
keys Down Down  # a review, to show its description
# The review's shorter description leaves its first column to the pattern.
wait_cells "review's description" 20 23 "$BLACK" 18 23 "!$BLACK"
point_at 62 6  # the end of the highlighted entry
shoot article-menu

keys Return
# The blank end of the page's first line, inside the frame.
wait_cells "viewer" 78 3 "$BLUE"
point_at 77 23  # a blank corner of the page
shoot viewer

keys Escape
wait_cells "article menu" 20 23 "$BLACK"
keys Escape
wait_cells "issue menu" 1 1 "$RED"
keys Escape
i=0
until [ -s "$SCRATCH/rc" ]; do
    i=$((i + 1)); [ $i -le $((TIMEOUT * 20)) ] || fail "the reader did not end"
    sleep 0.05
done
[ "$(cat "$SCRATCH/rc")" = 0 ] || fail "the reader ended with exit code $(cat "$SCRATCH/rc")"
