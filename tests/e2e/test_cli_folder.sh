# quillory DIR: the issues are read from DIR wherever the reader is started; a DIR
# without issues starts as usual; a DIR that cannot be read is refused before the
# screen is taken over; and the documented exit statuses hold with a DIR given.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
reader="$(realpath "$1")"

# The current directory holds an issue 1 of its own, which must not be the one read.
elsewhere="$(e2e_workdir)"
printf '<>\r\n~Wrong Folder\r\nThis is not the issue asked for.\r\n' > "$elsewhere/QEX-1.TXT"
issues="$(reader_issues)"
empty="$(e2e_workdir)"

# Both an absolute and a relative DIR name the folder of the sample issues.
for dir in "$issues" "../$(basename "$issues")"; do
    e2e_start -d "$elsewhere" -- "$reader" "$dir"
    e2e_wait_for "Press any key when ready"
    e2e_keys Enter
    e2e_wait_for "From the Editor's Desk"
    e2e_capture | grep -qF "Wrong Folder" && e2e_fail "$dir: the current directory's issue was read"
    e2e_keys Escape
    e2e_wait_for "Select the magazine you want to view"
    e2e_keys Escape
    e2e_wait_exit; e2e_expect_rc 0
    e2e_assert_restored
    e2e_note "quillory $dir: the issues in that folder, from elsewhere"
done

# A folder without any issue: the reader starts, and issue 1 is reported missing.
e2e_start -d "$elsewhere" -- "$reader" "$empty"
e2e_wait_for "Press any key when ready"
e2e_keys Enter
e2e_wait_for "file name QEX-1.TXT"
e2e_wait_for "was not found in the default directory."
e2e_signal TERM
e2e_wait_exit
e2e_note "a folder without issues: the missing message"

# Exit statuses with a DIR given. The folder for the run-time error holds an issue 1
# that is a directory.
broken="$(e2e_workdir)"
mkdir "$broken/QEX-1.TXT"
# DIR      how it ends              status  standard error
cases="
issues  Escape  0
broken  Enter   5  Runtime error 005 at open QEX-1.TXT.
issues  TERM    143
issues  HUP     129
"
while read -r which ending status report; do
    [ -n "$which" ] || continue
    case "$which" in issues) dir="$issues" ;; broken) dir="$broken" ;; esac
    e2e_start -d "$elsewhere" -- "$reader" "$dir"
    e2e_wait_for "Press any key when ready"
    case "$ending" in
        TERM | HUP) e2e_signal "$ending" ;;
        *) e2e_keys "$ending" ;;
    esac
    e2e_wait_exit; e2e_expect_rc "$status"
    e2e_assert_restored
    [ "$(e2e_stderr)" = "$report" ] || e2e_fail "$ending: standard error was '$(e2e_stderr)'"
    e2e_note "$which, $ending: status $status"
done <<< "$cases"

# A folder that cannot be searched is refused; one that can be searched but not listed
# is taken, as it is as the current directory. Permissions do not stop root, so as root
# the reader runs as the user nobody; then it must be somewhere nobody can reach.
runner=()
program="$reader"
if [ "$(id -u)" = 0 ]; then
    id nobody >/dev/null 2>&1 || { e2e_note "unreadable folders: skipped, no user nobody"; e2e_pass; }
    runner=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
    e2e_program_for "${runner[@]}" -- "$reader"
    program="$E2E_PROGRAM"
fi
locked_base="$(mktemp -d /tmp/quillory-locked.XXXXXX)"
trap 'rm -rf "$locked_base"; e2e_cleanup' EXIT
chmod 755 "$locked_base"
# mode  what is missing
for mode in 000 644; do
    locked="$locked_base/locked-$mode"
    mkdir "$locked"
    cp "$issues"/QEX-*.TXT "$locked"/
    chmod "$mode" "$locked"
    "${runner[@]}" "$program" "$locked" < /dev/null > /dev/null 2> "$E2E_TMP/err"
    rc=$?
    [ "$rc" = 1 ] || e2e_fail "mode $mode: status $rc"
    [ "$(cat "$E2E_TMP/err")" = "quillory: $locked: Permission denied" ] \
        || e2e_fail "mode $mode: standard error was '$(cat "$E2E_TMP/err")'"
    e2e_note "a folder of mode $mode: Permission denied"
done
# On the terminal: refused before anything is drawn.
e2e_start -d "$elsewhere" -- "${runner[@]}" "$program" "$locked_base/locked-000"
e2e_wait_exit; e2e_expect_rc 1
e2e_assert_restored
[ "$(e2e_stderr)" = "quillory: $locked_base/locked-000: Permission denied" ] \
    || e2e_fail "on the terminal: standard error was '$(e2e_stderr)'"
[ -z "$(e2e_capture | tr -d '[:space:]')" ] || e2e_fail "an unreadable folder: the screen was written"
e2e_note "an unreadable folder on the terminal: refused, the screen untouched"

# Searched, not listed: the issues open by their exact names.
mkdir "$locked_base/locked-311"
cp "$issues"/QEX-*.TXT "$locked_base/locked-311"/
chmod 311 "$locked_base/locked-311"
e2e_start -d "$elsewhere" -- "${runner[@]}" "$program" "$locked_base/locked-311"
e2e_wait_for "Press any key when ready"
e2e_keys Enter
e2e_wait_row 25 "                     Select article/review you want to view"
e2e_keys Escape
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
chmod 755 "$locked_base"/locked-*
e2e_note "a folder that can be searched but not listed: read as the current directory is"

e2e_pass
