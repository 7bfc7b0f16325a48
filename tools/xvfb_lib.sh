# A virtual X display of its own for the tools that photograph the reader:
#   . "$(dirname "$0")/xvfb_lib.sh";  start_display FOLDER WIDTHxHEIGHT
# Xvfb picks a free display number and writes it to a descriptor; start_display waits
# for it (TIMEOUT seconds, calling the script's own `fail`), exports DISPLAY and leaves
# the server's pid in XVFB_PID for the script's cleanup.
XVFB_PID=""
start_display() {
    local folder="$1" size="$2" i=0
    exec 3> "$folder/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >"$folder/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec 3>&-
    until [ -s "$folder/display" ]; do
        i=$((i + 1)); [ $i -le $((TIMEOUT * 20)) ] || fail "Xvfb did not start"
        sleep 0.05
    done
    export DISPLAY=":$(head -1 "$folder/display")"
}
