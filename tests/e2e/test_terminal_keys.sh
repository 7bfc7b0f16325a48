# Keys as a PC keyboard delivers them, whatever the terminal type says: the same
# key words under the xterm, tmux, screen and Linux console entries.
. "$(dirname "$0")/lib.sh"
probe="$2"

# tmux key  key word
keys="
Up       4800
C-NPage  7600
C-PPage  8400
Home     4700
End      4F00
F1       3B00
M-a      1E00
Enter    1C0D
C-c      2E03
x        2D78
"
for term in xterm-256color tmux-256color screen-256color linux; do
    e2e_start -t "$term" -- "$probe"
    e2e_wait_for "key=0000 n=0"
    n=0
    while read -r key word; do
        [ -n "$key" ] || continue
        n=$((n + 1))
        e2e_keys "$key"
        e2e_wait_for "key=$word n=$n " 5
    done <<< "$keys"
    # Esc alone, after the quiet time, is the Esc key: the probe ends on it.
    e2e_keys Escape
    e2e_wait_exit; e2e_expect_rc 0
    e2e_assert_restored
    e2e_note "TERM=$term: every key word right, Esc alone ends"
done

e2e_pass
