#!/usr/bin/env bash
# Directory entries named as an issue that are no readable file. Every kind of entry
# counts as existing, so the reader opens it; the open or the first read fails, and the
# program ends at once with the run-time error report on standard error and its number
# as the exit code, the terminal restored. Nothing waits for a writer or a device.
#
# | QEX-1.TXT is ...                              | exit | report                       |
# |-----------------------------------------------|------|------------------------------|
# | a directory                                   | 5    | 005 at open QEX-1.TXT.       |
# | a file without read permission (*)            | 5    | 005 at open QEX-1.TXT.       |
# | a FIFO with no writer (opening must not wait) | 5    | 005 at open QEX-1.TXT.       |
# | a FIFO with a writer pouring data into it     | 5    | 005 at open QEX-1.TXT.       |
# | a character device (/dev/zero, endless)       | 5    | 005 at open QEX-1.TXT.       |
# | a symbolic link to itself (a loop)            | 3    | 003 at open QEX-1.TXT.       |
# | a link to a file that cannot be read          | 100  | 100 at read QEX-1.TXT.       |
# | (/proc/self/mem: the read at offset 0 fails)  |      |                              |
#
# An entry whose file has gone by the time it is opened (a symbolic link whose target
# is gone) gives the missing-file message, as no entry would. The issue is opened once,
# so what happens to the name after its first line was read, while the no-index
# message waits for a key, changes nothing: removed, replaced by a directory or by a
# FIFO, the issue is read from the file that was opened.
#
# (*) Permissions do not stop root, so as root the reader runs as the user nobody (by
# setpriv, or else runuser) in a folder open to everyone, next to a file only root may
# read; as any other user the file's permissions are simply taken away.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
reader="$1"

writer_pid=""
stop_writer() {
    if [ -n "$writer_pid" ]; then kill "$writer_pid" 2>/dev/null; wait "$writer_pid" 2>/dev/null; fi
    writer_pid=""
}

# make_entry KIND DIR: puts the entry in place; `runner` is what runs the reader.
make_entry() {
    local kind="$1" dir="$2" entry="$2/QEX-1.TXT"
    runner=""
    case "$kind" in
        directory) mkdir "$entry" ;;
        unreadable)
            printf 'secret\r\n' > "$entry"
            chmod 600 "$entry"
            if [ "$(id -u)" = 0 ]; then
                chmod 755 "$dir"
                if command -v setpriv >/dev/null; then
                    runner="setpriv --reuid=$(id -u nobody) --regid=$(id -g nobody) --clear-groups"
                else
                    runner="runuser -u nobody --"
                fi
            else
                chmod 000 "$entry"
            fi
            ;;
        fifo) mkfifo "$entry" ;;
        fed-fifo)
            mkfifo "$entry"
            (exec yes 'data from a pipe' > "$entry") 2>/dev/null &
            writer_pid=$!
            ;;
        device) ln -s /dev/zero "$entry" ;;
        loop) ln -s QEX-1.TXT "$entry" ;;
        dangling) printf 'gone\r\n' > "$dir/target"; ln -s target "$entry"; rm "$dir/target" ;;
        read-error) ln -s /proc/self/mem "$entry" ;;
    esac
}

cases="
directory  5   open
unreadable 5   open
fifo       5   open
fed-fifo   5   open
device     5   open
loop       3   open
read-error 100 read
"
while read -r kind code operation; do
    [ -n "$kind" ] || continue
    if [ "$kind" = unreadable ] && [ "$(id -u)" = 0 ] && ! id nobody >/dev/null 2>&1; then
        e2e_note "unreadable: skipped, there is no user nobody to run as"
        continue
    fi
    dir="$(e2e_workdir)"
    make_entry "$kind" "$dir"
    # shellcheck disable=SC2086  # the runner is words on purpose
    e2e_program_for $runner -- "$reader"
    program="$E2E_PROGRAM"
    # shellcheck disable=SC2086  # the runner is words on purpose
    e2e_start -d "$dir" -- $runner "$program"
    e2e_wait_for "Press any key when ready"
    if [[ "$runner" == setpriv* ]]; then
        grep -q "^Uid:[[:space:]]*$(id -u nobody)[[:space:]]" "/proc/$E2E_PID/status" \
            || e2e_fail "the reader does not run as nobody"
    fi
    e2e_keys Enter
    e2e_wait_exit
    e2e_expect_rc "$code"
    e2e_assert_restored
    report="$(printf 'Runtime error %03d at %s QEX-1.TXT.' "$code" "$operation")"
    [ "$(e2e_stderr)" = "$report" ] || e2e_fail "$kind: the report reads '$(e2e_stderr)', expected '$report'"
    stop_writer
    e2e_note "$kind: $report"
done <<< "$cases"

dir="$(e2e_workdir)"
make_entry dangling "$dir"
e2e_start -d "$dir" -- "$reader"
e2e_wait_for "Press any key when ready"
e2e_keys Enter
e2e_wait_for "was not found in the default directory."
e2e_keys Space
e2e_wait_row 1 "                            Quillory Selection Menu"
e2e_keys Escape
e2e_wait_exit; e2e_expect_rc 0
e2e_assert_restored
e2e_note "dangling: the missing-file message, then the issue menu"

for make in "rm -f" mkdir mkfifo; do
    dir="$(e2e_workdir)"
    printf 'an issue without index\r\nas it was opened\r\n' > "$dir/QEX-1.TXT"
    e2e_start -d "$dir" -- "$reader"
    e2e_wait_for "Press any key when ready"
    e2e_keys Enter
    e2e_wait_for " Press any key/mouse button to continue loading magazine "
    rm -f "$dir/QEX-1.TXT"
    [ "$make" = "rm -f" ] || $make "$dir/QEX-1.TXT"
    e2e_keys Space
    reader_wait_page 4 "  as it was opened"
    e2e_keys Escape
    e2e_wait_row 1 "                            Quillory Selection Menu"
    e2e_keys Escape
    e2e_wait_exit; e2e_expect_rc 0
    e2e_assert_restored
    [ -z "$(e2e_stderr)" ] || e2e_fail "$make meanwhile: $(e2e_stderr)"
    e2e_note "$make meanwhile: the issue read from the file that was opened"
done

e2e_pass
