#!/bin/sh
# Runs inside each terminal of the matrix (tools/terminal_matrix.sh): records what the
# terminal tells its programs, paints a calibration screen for the pictures, runs the
# reader when told, and afterwards listens for mouse bytes the terminal should no
# longer send.
#
#   terminal_wrap.sh RUN_DIR READER
#
# Files in RUN_DIR: env and size (written here), go and listen (written by the matrix
# when it is ready), rc, stty.before, stty.after, mouse.after, listened.
dir="$1"
reader="$2"
env > "$dir/env.tmp" && mv "$dir/env.tmp" "$dir/env"
printf '\033[?25l'

# The whole screen in the terminal's red (colour 1), with the sixteen palette colours
# on row 1, so the matrix can find the cells and learn the palette.
paint() {
    rows="$1" cols="$2"
    printf '\033[0m\033[H\033[41m'
    line="$(printf "%${cols}s" '')"
    row=1
    while [ "$row" -lt "$rows" ]; do
        printf '\033[%d;1H%s' "$row" "$line"
        row=$((row + 1))
    done
    printf '\033[%d;1H%s' "$rows" "$(printf "%$((cols - 1))s" '')"
    printf '\033[1;1H'
    for n in 0 1 2 3 4 5 6 7; do printf '\033[4%dm ' "$n"; done
    for n in 0 1 2 3 4 5 6 7; do printf '\033[10%dm ' "$n"; done
    printf '\033[0m'
}

painted=""
while [ ! -e "$dir/go" ]; do
    size="$(stty size 2>/dev/null)"
    if [ "$size" != "$painted" ] && [ -n "$size" ] && [ "$size" != "0 0" ]; then
        paint $size
        painted="$size"
        echo "$size" > "$dir/size.tmp" && mv "$dir/size.tmp" "$dir/size"
    fi
    sleep 0.1
done

printf '\033[0m\033[?25h'
cd "$dir/issues" || exit 1
stty -g > "$dir/stty.before"
LC_ALL=C.UTF-8 "$reader" 2> "$dir/stderr"
echo $? > "$dir/rc.tmp"
stty -g > "$dir/stty.after"
mv "$dir/rc.tmp" "$dir/rc"

# Mouse reporting must be off now: whatever the mouse does, nothing may arrive.
while [ ! -e "$dir/listen" ]; do sleep 0.1; done
stty raw -echo
dd iflag=nonblock of=/dev/null 2>/dev/null  # keys typed before now do not count
cat > "$dir/mouse.after" &
listener=$!
sleep 3
kill "$listener" 2>/dev/null
stty "$(cat "$dir/stty.before")"
touch "$dir/listened"
sleep 600
