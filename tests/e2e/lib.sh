# Helpers for end-to-end tests: a program in its own tmux server, keys in, the pane out.
#
# Source it from a test script:   . "$(dirname "$0")/lib.sh"
# Each script gets the reader as $1 and the terminal host's probe program as $2.
# A typical journey:
#
#   e2e_start -d "$dir" -- "$1"          # 80x25, TERM=xterm-256color
#   e2e_wait_for "Press any key"
#   e2e_keys Escape
#   e2e_wait_exit; e2e_expect_rc 0
#   e2e_assert_restored
#   e2e_pass
#
# The program runs under a small wrapper that records `stty -g` before and after, the
# program's pid, its exit code and its standard error, so a test can check that the
# terminal came back as it was. One program at a time: e2e_stop ends it (and its tmux
# server) so that the next e2e_start begins afresh. The server, its socket and the
# scratch directory go away when the script ends.
#
# Rows and columns are numbered from 1, as a person counts them on the screen.
# Every wait polls the pane and fails the test (showing the pane) after a timeout.

set -u
# The pane, tmux and these helpers all count in characters: a UTF-8 locale for all.
export LC_ALL=C.UTF-8

E2E_SOCKET_BASE="quillory-e2e"
E2E_SERVERS=0
# Every start gets a server of its own: a server just killed may still be going away
# when the next one starts on the same socket.
E2E_SOCKET="$E2E_SOCKET_BASE-0"
E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/quillory-e2e.XXXXXX")"
# tmux leaves its sockets behind when a server ends: they are made in the scratch
# folder, so that they go with it.
export TMUX_TMPDIR="$E2E_TMP"
unset TMUX
E2E_TARGET="e2e:0.0"
E2E_TIMEOUT="${E2E_TIMEOUT:-10}"  # seconds, for every wait
E2E_RC=""
E2E_PID=""

E2E_SHARED=""
# On every way out, a failed check or a signal (ctest's timeout) too: each server
# killed, the scratch folders removed.
e2e_cleanup() {
    local n
    trap - EXIT INT TERM HUP
    for ((n = 0; n <= E2E_SERVERS; n++)); do
        tmux -L "$E2E_SOCKET_BASE-$n" kill-server >/dev/null 2>&1
    done
    rm -rf "$E2E_TMP"
    [ -z "$E2E_SHARED" ] || rm -rf "$E2E_SHARED"
}
trap e2e_cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

# Ends the program (if it still runs) and its tmux server; forgets what was recorded.
e2e_stop() {
    e2e_tmux kill-server >/dev/null 2>&1
    E2E_SERVERS=$((E2E_SERVERS + 1))
    E2E_SOCKET="$E2E_SOCKET_BASE-$E2E_SERVERS"
    rm -f "$E2E_TMP"/pid "$E2E_TMP"/rc "$E2E_TMP"/stty.* "$E2E_TMP"/stderr
    E2E_RC=""
    E2E_PID=""
}

# Ends the test as failed: the message, the pane as it is, the program's stderr.
e2e_fail() {
    echo "FAIL: $*" >&2
    if e2e_tmux has-session -t e2e 2>/dev/null; then
        echo "--- pane ---" >&2
        e2e_tmux capture-pane -p -t "$E2E_TARGET" >&2
        echo "------------" >&2
    fi
    if [ -s "$E2E_TMP/stderr" ]; then
        echo "--- stderr ---" >&2
        cat "$E2E_TMP/stderr" >&2
        echo "--------------" >&2
    fi
    exit 1
}

e2e_pass() { echo "PASS: $(basename "$0")"; exit 0; }
# e2e_skip REASON: this machine cannot run the test; ctest counts it as skipped.
e2e_skip() { echo "SKIP: $(basename "$0"): $*"; exit 77; }

e2e_note() { echo "  - $*"; }

# e2e_needs COMMAND...: skips the test where one of them is missing.
e2e_needs() {
    local command
    for command in "$@"; do
        command -v "$command" >/dev/null 2>&1 || e2e_skip "$command is not installed"
    done
}
e2e_needs tmux

# A fresh directory for the program to work in; prints its path.
e2e_workdir() {
    local dir
    dir="$(mktemp -d "$E2E_TMP/work.XXXXXX")"
    echo "$dir"
}

# e2e_start [-d DIR] [-t TERM] [-x COLUMNS] [-y ROWS] [-e NAME=VALUE]... -- PROGRAM ARGS...
# Starts PROGRAM in a new tmux server, in a pane of exactly COLUMNS x ROWS (80x25),
# with the given working directory (a fresh one by default), TERM (xterm-256color)
# and extra environment. Returns once the program is running; E2E_PID is its pid.
e2e_start() {
    local dir="" term="xterm-256color" cols=80 rows=25
    local -a envs=()
    while [ $# -gt 0 ]; do
        case "$1" in
            -d) dir="$2"; shift 2 ;;
            -t) term="$2"; shift 2 ;;
            -x) cols="$2"; shift 2 ;;
            -y) rows="$2"; shift 2 ;;
            -e) envs+=("$2"); shift 2 ;;
            --) shift; break ;;
            *) break ;;
        esac
    done
    [ $# -gt 0 ] || e2e_fail "e2e_start: no program given"
    [ -n "$dir" ] || dir="$(e2e_workdir)"
    e2e_stop

    local run="$E2E_TMP/run.sh" quoted="" word assignment
    for word in "$@"; do quoted+=" $(printf '%q' "$word")"; done
    {
        echo "cd $(printf '%q' "$dir") || exit 1"
        echo "export TERM=$(printf '%q' "$term")"
        for assignment in ${envs[@]+"${envs[@]}"}; do
            echo "export $(printf '%q' "$assignment")"
        done
        echo "stty -g > $E2E_TMP/stty.before"
        # exec keeps the pid the one written, so signals reach the program itself
        echo "sh -c 'echo \$\$ > $E2E_TMP/pid; exec \"\$@\"' program$quoted 2> $E2E_TMP/stderr"
        echo "rc=\$?"
        echo "stty -g > $E2E_TMP/stty.after"
        echo "echo \$rc > $E2E_TMP/rc.part && mv $E2E_TMP/rc.part $E2E_TMP/rc"
        # keep the pane, with the modes the program left, for the checks afterwards
        echo "exec sleep 3600"
    } > "$run"

    # tmux runs the pane's command with the user's login shell, which for a builder's
    # account (nobody) is nologin.
    e2e_tmux set-option -g status off \; \
        set-option -g default-shell "$(command -v bash)" \; \
        set-option -g default-size "${cols}x${rows}" \; \
        new-session -d -s e2e -x "$cols" -y "$rows" "bash $run" \
        || e2e_fail "could not start tmux"
    e2e_wait_file "$E2E_TMP/pid" || e2e_fail "the program did not start"
    E2E_PID="$(cat "$E2E_TMP/pid")"
}

# Waits (polling) until a file exists and is not empty.
e2e_wait_file() {
    local file="$1" limit=$(( ${2:-$E2E_TIMEOUT} * 50 )) i=0
    while [ ! -s "$file" ]; do
        i=$((i + 1)); [ $i -le $limit ] || return 1
        sleep 0.02
    done
}

# Keys by tmux name (Escape, Up, C-NPage, F1, M-a, Enter, ...) or literal strings, one
# at a time and E2E_KEY_GAP seconds apart: a held key repeats about 30 times a second,
# and no hand sends two keys in one write.
E2E_KEY_GAP="${E2E_KEY_GAP:-0.033}"
e2e_keys() {
    local key first=1
    for key in "$@"; do
        [ $first = 1 ] || sleep "$E2E_KEY_GAP"
        first=0
        e2e_tmux send-keys -t "$E2E_TARGET" "$key"
    done
}
# A literal text, typed character by character.
e2e_type() { e2e_tmux send-keys -t "$E2E_TARGET" -l "$1"; }
# Raw bytes given in hex: e2e_hex 1b 5b 41
e2e_hex() { e2e_tmux send-keys -t "$E2E_TARGET" -H "$@"; }
# Raw bytes given as a printf format: e2e_bytes '\033[<0;10;5M'
e2e_bytes() {
    local -a hex=()
    local byte
    for byte in $(printf "$1" | od -An -v -tx1); do hex+=("$byte"); done
    e2e_hex "${hex[@]}"
}
# An SGR mouse report: e2e_mouse BUTTON COLUMN ROW [M|m]   (1-based terminal cell;
# button 0 left, 1 middle, 2 right, +32 motion, 35 motion without buttons, 64/65 wheel;
# M press or motion, m release)
e2e_mouse() { e2e_bytes "\\033[<$1;$2;$3${4:-M}"; }

# The pane as text, one line a row (trailing blanks removed by tmux).
e2e_capture() { e2e_tmux capture-pane -p -t "$E2E_TARGET"; }
# The pane with colours and attributes as escape sequences.
e2e_capture_e() { e2e_tmux capture-pane -p -e -t "$E2E_TARGET"; }
# One row (1-based) of the pane as text.
e2e_row() { e2e_capture | sed -n "${1}p"; }
# The character at COLUMN ROW (1-based).
e2e_char_at() { local line; line="$(e2e_row "$2")"; echo "${line:$(($1 - 1)):1}"; }
# One row with its escape sequences.
e2e_row_e() { e2e_capture_e | sed -n "${1}p"; }
# The look of one cell (COLUMN ROW, 1-based) as the terminal holds it, from the escape
# sequences of capture-pane -e: "fg=F bg=B" with F and B the SGR colour codes (39 and
# 49 for the defaults, 38;5;N for the 256 colours), then any of bold, underline, blink,
# reverse; "cleared" for a cell in the blank end of a row that tmux does not report.
# Example: e2e_style_at 1 2   ->   fg=30 bg=46
e2e_style_at() {
    local want_col="$1" want_row="$2"
    local fg=39 bg=49 bold="" underline="" blink="" reverse=""
    local line rest params code row=0 col
    local -a codes
    while IFS= read -r line; do
        row=$((row + 1)) col=0
        rest="$line"
        while [ -n "$rest" ]; do
            if [[ "$rest" =~ ^$'\e'\[([0-9\;]*)m ]]; then
                params="${BASH_REMATCH[1]}"
                rest="${rest:${#BASH_REMATCH[0]}}"
                IFS=';' read -r -a codes <<< "${params:-0}"
                local i=0
                while [ $i -lt ${#codes[@]} ]; do
                    code="${codes[$i]:-0}"
                    case "$code" in
                        0) fg=39 bg=49 bold="" underline="" blink="" reverse="" ;;
                        1) bold=" bold" ;;
                        4) underline=" underline" ;;
                        5) blink=" blink" ;;
                        7) reverse=" reverse" ;;
                        22) bold="" ;;
                        24) underline="" ;;
                        25) blink="" ;;
                        27) reverse="" ;;
                        3[0-79]|9[0-7]) fg="$code" ;;
                        4[0-79]|10[0-7]) bg="$code" ;;
                        38|48)  # 256 colours (5;N) or direct colour (2;R;G;B)
                            local n=2
                            [ "${codes[$((i + 1))]}" = 2 ] && n=4
                            local colour="$code;${codes[*]:$((i + 1)):$n}"
                            colour="${colour// /;}"
                            if [ "$code" = 38 ]; then fg="$colour"; else bg="$colour"; fi
                            i=$((i + n)) ;;
                    esac
                    i=$((i + 1))
                done
                continue
            fi
            if [[ "$rest" =~ ^$'\e' ]]; then rest="${rest:1}"; continue; fi
            col=$((col + 1))
            if [ $row -eq "$want_row" ] && [ $col -eq "$want_col" ]; then
                echo "fg=$fg bg=$bg$bold$underline$blink$reverse"
                return 0
            fi
            rest="${rest:1}"
        done
        [ $row -lt "$want_row" ] || break
    done < <(e2e_capture_e)
    # tmux leaves out the blanks that end a row when they were cleared rather than
    # written, and with them their colours
    echo "cleared"
}

# e2e_expect_style COLUMN ROW STYLE [SECONDS]: until the cell looks as e2e_style_at
# says (a frame may still be on its way when the text before it shows).
e2e_expect_style() {
    local limit=$(( ${4:-$E2E_TIMEOUT} * 50 )) i=0
    until [ "$(e2e_style_at "$1" "$2")" = "$3" ]; do
        i=$((i + 1))
        [ $i -le $limit ] || e2e_fail "cell $1,$2 looks '$(e2e_style_at "$1" "$2")', expected '$3'"
        sleep 0.02
    done
}

# e2e_expect_background COLUMN ROW CODE [SECONDS]: until the cell's background SGR
# code is CODE (44 blue, ...), whatever its foreground.
e2e_expect_background() {
    local limit=$(( ${4:-$E2E_TIMEOUT} * 50 )) i=0
    until [[ " $(e2e_style_at "$1" "$2") " == *" bg=$3 "* ]]; do
        i=$((i + 1))
        [ $i -le $limit ] || e2e_fail "cell $1,$2 looks '$(e2e_style_at "$1" "$2")', expected bg=$3"
        sleep 0.02
    done
}

# A pane format value: e2e_flag alternate_on
e2e_flag() { e2e_tmux display-message -p -t "$E2E_TARGET" "#{$1}"; }

# Resizes the pane's window (the program sees SIGWINCH).
e2e_resize() { e2e_tmux resize-window -t e2e -x "$1" -y "$2"; }

# e2e_wait_for TEXT [SECONDS]: until the pane shows TEXT (a fixed string).
e2e_wait_for() {
    local text="$1" limit=$(( ${2:-$E2E_TIMEOUT} * 50 )) i=0
    until e2e_capture | grep -qF -- "$text"; do
        i=$((i + 1)); [ $i -le $limit ] || e2e_fail "the pane never showed: $text"
        sleep 0.02
    done
}

# e2e_wait_row ROW TEXT [SECONDS]: until row ROW (1-based) reads exactly TEXT
# (trailing blanks ignored).
e2e_wait_row() {
    local row="$1" text="$2" limit=$(( ${3:-$E2E_TIMEOUT} * 50 )) i=0
    text="${text%"${text##*[! ]}"}"
    until [ "$(e2e_row "$row")" = "$text" ]; do
        i=$((i + 1))
        [ $i -le $limit ] || e2e_fail "row $row never read: '$text' (it reads '$(e2e_row "$row")')"
        sleep 0.02
    done
}

# e2e_wait_gone TEXT [SECONDS]: until the pane no longer shows TEXT.
e2e_wait_gone() {
    local text="$1" limit=$(( ${2:-$E2E_TIMEOUT} * 50 )) i=0
    while e2e_capture | grep -qF -- "$text"; do
        i=$((i + 1)); [ $i -le $limit ] || e2e_fail "the pane still shows: $text"
        sleep 0.02
    done
}

# e2e_wait_flag NAME VALUE [SECONDS]: until a pane format value reads VALUE.
e2e_wait_flag() {
    local name="$1" value="$2" limit=$(( ${3:-$E2E_TIMEOUT} * 50 )) i=0
    until [ "$(e2e_flag "$name")" = "$value" ]; do
        i=$((i + 1)); [ $i -le $limit ] || e2e_fail "#{$name} never became $value"
        sleep 0.02
    done
}

# Waits for the program to end; E2E_RC holds its exit code (also printed).
e2e_wait_exit() {
    e2e_wait_file "$E2E_TMP/rc" "${1:-$E2E_TIMEOUT}" || e2e_fail "the program did not end"
    E2E_RC="$(cat "$E2E_TMP/rc")"
}

e2e_running() { [ ! -e "$E2E_TMP/rc" ] && kill -0 "$E2E_PID" 2>/dev/null; }

e2e_expect_rc() {
    [ "$E2E_RC" = "$1" ] || e2e_fail "exit code $E2E_RC, expected $1"
}

# What the program wrote to standard error.
e2e_stderr() { cat "$E2E_TMP/stderr" 2>/dev/null; }

# Sends a signal to the program: e2e_signal TERM
e2e_signal() { kill -s "$1" "$E2E_PID" || e2e_fail "could not send SIG$1"; }

# After the program ended: the terminal is as it was before it started, the normal
# screen back, mouse reporting off, the cursor visible, the same tty modes.
e2e_assert_restored() {
    [ -e "$E2E_TMP/rc" ] || e2e_fail "e2e_assert_restored: the program is still running"
    [ "$(e2e_flag alternate_on)" = 0 ] || e2e_fail "still on the alternate screen"
    [ "$(e2e_flag mouse_any_flag)" = 0 ] || e2e_fail "mouse reporting left on"
    [ "$(e2e_flag cursor_flag)" = 1 ] || e2e_fail "cursor left hidden"
    cmp -s "$E2E_TMP/stty.before" "$E2E_TMP/stty.after" \
        || e2e_fail "tty modes changed: $(cat "$E2E_TMP/stty.before") -> $(cat "$E2E_TMP/stty.after")"
}

# The pane's terminal device, for writing to the screen behind the program's back.
e2e_pane_tty() { e2e_flag pane_tty; }

# How many bytes of input the pane's terminal holds that the program has not read yet.
e2e_input_waiting() {
    python3 -c 'import fcntl, os, struct, sys, termios
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
print(struct.unpack("i", fcntl.ioctl(fd, termios.TIOCINQ, b"\0" * 4))[0])' "$(e2e_pane_tty)"
}

# e2e_wait_input_waiting [SECONDS]: until what was sent has reached the program's
# terminal, unread (tmux writes it to the pane in its own time).
e2e_wait_input_waiting() {
    local limit=$(( ${1:-$E2E_TIMEOUT} * 50 )) i=0
    until [ "$(e2e_input_waiting)" -gt 0 ]; do
        i=$((i + 1)); [ $i -le $limit ] || e2e_fail "the input never reached the program's terminal"
        sleep 0.02
    done
}

# e2e_wait_input_taken [SECONDS]: until the program has read all its input and waits
# (asleep) for more; its screen may still be on the way to tmux.
e2e_wait_input_taken() {
    local limit=$(( ${1:-$E2E_TIMEOUT} * 50 )) i=0
    until [ "$(e2e_input_waiting)" = 0 ] && [ "$(e2e_process_state)" = S ]; do
        i=$((i + 1)); [ $i -le $limit ] || e2e_fail "the program never took its input and waited"
        sleep 0.02
    done
}

# e2e_wait_settled [SECONDS]: until the program has taken its input and waits, and
# the pane has stopped changing (tmux draws what the program wrote in its own time).
e2e_wait_settled() {
    local limit=$(( ${1:-$E2E_TIMEOUT} * 10 )) i=0 before after
    e2e_wait_input_taken "${1:-}"
    before="$(e2e_capture_e)"
    while :; do
        sleep 0.1
        after="$(e2e_capture_e)"
        [ "$after" != "$before" ] || return 0
        before="$after"
        i=$((i + 1)); [ $i -le $limit ] || e2e_fail "the pane never stopped changing"
    done
}

# Holding the opens of chosen files (hold_files.cpp, the test's $3): e2e_hold_env
# PATTERNS prints the -e options for e2e_start; e2e_wait_held waits until an open is
# held and prints the file's path; e2e_release lets it go.
E2E_HOLD="$E2E_TMP/hold"
e2e_hold_env() {
    mkdir -p "$E2E_HOLD"
    [ -p "$E2E_HOLD/gate" ] || mkfifo "$E2E_HOLD/gate"
    printf '%s\n' -e "LD_PRELOAD=$E2E_HOLD_LIBRARY" -e "QUILLORY_HOLD=$E2E_HOLD" -e "QUILLORY_HOLD_MATCH=$1"
}
e2e_held() { [ -s "$E2E_HOLD/held" ]; }
e2e_wait_held() {
    e2e_wait_file "$E2E_HOLD/held" || e2e_fail "no open was held"
    cat "$E2E_HOLD/held"; echo
}
e2e_release() {
    rm -f "$E2E_HOLD/held"
    timeout "$E2E_TIMEOUT" bash -c 'echo go > "$1"' release "$E2E_HOLD/gate" \
        || e2e_fail "the held open never took its go"
}
E2E_HOLD_LIBRARY="${3:-}"

# The program's scheduler state (R, S, T, ...), and a wait until it is STATE.
e2e_process_state() { awk '{ print $3 }' "/proc/$E2E_PID/stat"; }

# How often the program has blocked and woken so far: the voluntary context switches
# of all its threads, as the kernel counts them.
e2e_wakeups() {
    cat /proc/"$E2E_PID"/task/*/status | awk '/^voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}

wait_state() {
    local i=0
    until [ "$(e2e_process_state)" = "$1" ]; do
        i=$((i + 1)); [ $i -le 250 ] || e2e_fail "the process never reached state $1"
        sleep 0.02
    done
}

# e2e_program_for RUNNER... -- PROGRAM: PROGRAM as the user of RUNNER (setpriv ...) can
# run it, in E2E_PROGRAM. The checkout may lie where that user cannot reach (under
# /root): then a copy in a folder open to everyone stands in for it.
e2e_program_for() {
    local -a runner=()
    while [ "$1" != "--" ]; do runner+=("$1"); shift; done
    E2E_PROGRAM="$2"
    if [ ${#runner[@]} -gt 0 ] && ! "${runner[@]}" test -x "$E2E_PROGRAM" 2>/dev/null; then
        [ -n "$E2E_SHARED" ] || E2E_SHARED="$(mktemp -d /tmp/quillory-shared.XXXXXX)"
        chmod 755 "$E2E_SHARED"
        cp "$2" "$E2E_SHARED/quillory"
        chmod 755 "$E2E_SHARED/quillory"
        E2E_PROGRAM="$E2E_SHARED/quillory"
    fi
}
