# Without a terminal on standard input or output, or with one of a type nobody knows,
# the program refuses to start: one line on standard error, exit code 1, and the
# terminal it does have left untouched.
. "$(dirname "$0")/lib.sh"
probe="$2"

# how it is run                 the line expected on standard error
cases='
"$0" </dev/null    # probe: standard input is not a terminal
set -o pipefail; "$0" | cat    # probe: standard output is not a terminal
"$0" >/dev/null    # probe: standard output is not a terminal
'
while IFS='#' read -r command expected; do
    [ -n "$command" ] || continue
    command="${command%"${command##*[! ]}"}" expected="${expected# }"
    e2e_start -- bash -c "$command" "$probe"
    e2e_wait_exit; e2e_expect_rc 1
    [ "$(e2e_stderr)" = "$expected" ] || e2e_fail "$command: standard error was '$(e2e_stderr)'"
    [ -z "$(e2e_capture | tr -d '[:space:]')" ] || e2e_fail "$command: the screen was written"
    e2e_assert_restored
    e2e_note "$command: refused"
done <<< "$cases"

# A terminal whose type nobody knows, or that cannot place the cursor: refused before
# anything is sent to it.
for term in no-such-terminal "" dumb; do
    e2e_start -t "$term" -- "$probe"
    e2e_wait_exit; e2e_expect_rc 1
    case "$term" in
        "") expected="probe: TERM is not set, so the terminal is not known" ;;
        dumb) expected="probe: the terminal type 'dumb' cannot place the cursor" ;;
        *) expected="probe: the terminal type '$term' is not known" ;;
    esac
    [ "$(e2e_stderr)" = "$expected" ] || e2e_fail "TERM=$term: standard error was '$(e2e_stderr)'"
    [ -z "$(e2e_capture | tr -d '[:space:]')" ] || e2e_fail "TERM=$term: the screen was written"
    e2e_assert_restored
    e2e_note "TERM='$term': refused"
done

# A type with controls in it is named with '?' for each, as a folder's name is: the
# message goes to the terminal, which must not act on it.
e2e_start -t $'x\e]2;PWNED\a\e[2J' -- "$probe"
e2e_wait_exit; e2e_expect_rc 1
[ "$(e2e_stderr)" = "probe: the terminal type 'x?]2;PWNED??[2J' is not known" ] \
    || e2e_fail "TERM with controls: standard error was '$(e2e_stderr | od -c | head -3)'"
e2e_note "TERM with controls: named with '?' for them"

# And no terminal at all (as under a build system): the same refusal.
"$probe" </dev/null >/dev/null 2>"$E2E_TMP/alone"
rc=$?
[ $rc = 1 ] || e2e_fail "without any terminal the exit code was $rc"
[ "$(wc -l < "$E2E_TMP/alone")" = 1 ] || e2e_fail "not one line: $(cat "$E2E_TMP/alone")"
e2e_note "no terminal at all: refused"

e2e_pass
