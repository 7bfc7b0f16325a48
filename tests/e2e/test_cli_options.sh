# The command line as a shell user meets it: --help and --version answer at once
# with no terminal at all, and write nothing but their text to a terminal; a usage
# error is one line and a hint on standard error with status 2; a folder that cannot
# be used is named with the reason, status 1, before the terminal is touched.
. "$(dirname "$0")/lib.sh"
reader="$(realpath "$1")"
e2e_needs python3
pty="$(realpath "$(dirname "$0")/cli_pty.py")"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$(dirname "$reader")/CMakeCache.txt")"
[ -n "$version" ] || e2e_fail "no project version in the build's CMakeCache.txt"

work="$(e2e_workdir)"
mkdir "$work/issues" "$work/-dash"
printf 'x' > "$work/plain.txt"
cd "$work" || e2e_fail "no work folder"

# run ARGS...: the reader with no terminal whatsoever (no TERM, no controlling
# terminal, files for its streams); sets rc, out and err.
run() {
    env -u TERM setsid "$reader" "$@" < /dev/null > "$E2E_TMP/out" 2> "$E2E_TMP/err"
    rc=$?
    out="$(cat "$E2E_TMP/out")" err="$(cat "$E2E_TMP/err")"
}

run --help
help="$out"
[ "$rc" = 0 ] || e2e_fail "--help: status $rc"
[ -z "$err" ] || e2e_fail "--help: standard error: $err"
[ "$(head -1 "$E2E_TMP/out")" = "Usage: quillory [DIR | ARCHIVE] [--open=N[:LINE]]" ] || e2e_fail "--help does not begin with the synopsis"
grep -q "man quillory" "$E2E_TMP/out" || e2e_fail "--help does not say where the manual is"

try="Try 'quillory --help'."
# arguments       |status|standard output|standard error (\n: a line break)
cases="
-h                |0|HELP|
--help            |0|HELP|
--he              |0|HELP|
issues --help     |0|HELP|
missing -h        |0|HELP|
-hV               |0|HELP|
-V                |0|quillory $version|
--version         |0|quillory $version|
--vers            |0|quillory $version|
-V --bogus        |0|quillory $version|
--bogus           |2||quillory: unknown option '--bogus'\n$try
-x                |2||quillory: unknown option '-x'\n$try
-v                |2||quillory: unknown option '-v'\n$try
--help=yes        |2||quillory: option '--help' takes no value\n$try
--bogus --help    |2||quillory: unknown option '--bogus'\n$try
issues more       |2||quillory: extra operand 'more'\n$try
issues -- --help  |2||quillory: extra operand '--help'\n$try
missing           |1||quillory: missing: No such file or directory
plain.txt         |1||quillory: plain.txt: neither a folder nor an archive the reader knows
plain.txt/issues  |1||quillory: plain.txt/issues: Not a directory
''                |1||quillory: : No such file or directory
issues            |1||quillory: standard input is not a terminal
-- -dash          |1||quillory: standard input is not a terminal
"
while IFS='|' read -r arguments status expected_out expected_err; do
    [ -n "$arguments" ] || continue
    arguments="${arguments%"${arguments##*[! ]}"}"
    eval "set -- $arguments"
    run "$@"
    [ "$expected_out" = HELP ] && expected_out="$help"
    expected_err="${expected_err//\\n/$'\n'}"
    [ "$rc" = "$status" ] || e2e_fail "quillory $arguments: status $rc, expected $status"
    [ "$out" = "$expected_out" ] || e2e_fail "quillory $arguments: standard output was '$out'"
    [ "$err" = "$expected_err" ] || e2e_fail "quillory $arguments: standard error was '$err'"
    e2e_note "quillory $arguments: $status"
done <<< "$cases"

# A name that would drive the terminal reaches it only as text.
run issues $'\033[2J\033]0;owned\a'
[ "$rc" = 2 ] || e2e_fail "an escape-laden operand: status $rc"
[ "$err" = "quillory: extra operand '?[2J?]0;owned?'"$'\n'"$try" ] || e2e_fail "an escape-laden operand: '$err'"
run $'\033[31mred'
case "$err" in *$'\033'*) e2e_fail "an escape sequence reached standard error" ;; esac
e2e_note "control characters in names are shown as '?'"

# A full standard output is an error, not a silent success.
"$reader" --help > /dev/full 2> "$E2E_TMP/err"
rc=$?
[ "$rc" = 1 ] || e2e_fail "--help into /dev/full: status $rc"
grep -q "^quillory: cannot write the help: No space left on device$" "$E2E_TMP/err" \
    || e2e_fail "--help into /dev/full: '$(cat "$E2E_TMP/err")'"
e2e_note "--help into a full disk: 1"

# On a terminal: every byte that reaches it is the text, line ends included; no
# escape sequence, so no screen switch, no mode change, no colour.
# arguments                 status  the text, as run without a terminal
while IFS=$'\t' read -r arguments status; do
    [ -n "$arguments" ] || continue
    eval "set -- $arguments"
    TERM=xterm-256color python3 "$pty" "$E2E_TMP/tty" "$reader" "$@"
    rc=$?
    [ "$rc" = "$status" ] || e2e_fail "on a terminal, quillory $arguments: status $rc"
    run "$@"
    expected="$(cat "$E2E_TMP/out" "$E2E_TMP/err")"
    [ "$(tr -d '\r' < "$E2E_TMP/tty")" = "$expected" ] \
        || e2e_fail "on a terminal, quillory $arguments wrote: $(od -c "$E2E_TMP/tty" | head -5)"
    ! grep -q $'\033' "$E2E_TMP/tty" || e2e_fail "on a terminal, quillory $arguments wrote an escape"
    e2e_note "on a terminal, quillory $arguments: only its text"
done <<< "
--help	0
-V	0
--bogus	2
missing	1
plain.txt	1
"

# Started by another name (a link, a renamed copy), every message still says quillory,
# the terminal's refusal too.
ln -s "$reader" "$work/qr"
for args in --bogus missing issues; do
    env -u TERM setsid "$work/qr" $args < /dev/null > /dev/null 2> "$E2E_TMP/err"
    grep -q "^quillory: " "$E2E_TMP/err" || e2e_fail "as qr $args: '$(cat "$E2E_TMP/err")'"
done
e2e_start -d "$work" -t dumb -- "$work/qr" issues
e2e_wait_exit; e2e_expect_rc 1
[ "$(e2e_stderr)" = "quillory: the terminal type 'dumb' cannot place the cursor" ] \
    || e2e_fail "as qr, TERM=dumb: '$(e2e_stderr)'"
e2e_note "started as qr: the messages name quillory"

# And in tmux, the way a person sees it: the text on the normal screen, the terminal
# as it was.
e2e_start -d "$work" -- "$reader" --help
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
[ "$(e2e_capture | sed '/^$/d')" = "$(printf '%s\n' "$help" | sed '/^$/d')" ] \
    || e2e_fail "the pane does not show the help"
e2e_start -d "$work" -- "$reader" missing
e2e_wait_exit; e2e_expect_rc 1
e2e_assert_restored
[ "$(e2e_stderr)" = "quillory: missing: No such file or directory" ] || e2e_fail "missing: '$(e2e_stderr)'"
[ -z "$(e2e_capture | tr -d '[:space:]')" ] || e2e_fail "a missing folder: the screen was written"
e2e_note "in tmux: --help and a missing folder leave the terminal as it was"

e2e_pass
