#!/usr/bin/env bash
# Pasted text, marked by the terminal (bracketed paste) or not, and a flood of keys.
#
# | what arrives                                  | expected outcome                      |
# |-----------------------------------------------|---------------------------------------|
# | a 20 KB marked paste full of / n and line     | dropped whole: the Esc after it goes  |
# | ends, in the viewer, then Esc                 | back to the issue menu at once        |
# | the same at the issue menu, then Esc          | the reader ends at once               |
# | the same unmarked (a flood of 20,000 keys),   | 15 keys wait, the rest is lost: Esc   |
# | Esc every 0.5 s                               | every 0.5 s ends it within seconds    |
# | a marked paste in the Find prompt             | typed into the field, up to its 40    |
# |                                               | characters; Enter finds it            |
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
reader="$1"
ISSUE_HEADER="                            Quillory Selection Menu"
ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

dir="$(e2e_workdir)"
seq 1 1000 | sed 's/^/line /; s/$/\r/' > "$dir/QEX-1.TXT"
# 20 KB of text that would open the Find prompt, search and page on, typed as keys.
paste="$E2E_TMP/paste.txt"
for i in $(seq 400); do printf 'n/line %d\nnN x\n' "$i"; done | head -c 20000 > "$paste"
e2e_paste() {  # e2e_paste marked|unmarked FILE
    e2e_tmux load-buffer -b p "$2"
    if [ "$1" = marked ]; then e2e_tmux paste-buffer -p -b p -t "$E2E_TARGET"
    else e2e_tmux paste-buffer -b p -t "$E2E_TARGET"; fi
}

# escape_until CHECK: Esc every 0.5 s until CHECK holds; prints the time it took.
escape_until() {
    local started i=0
    started=$(date +%s%N)
    until "$@"; do
        if [ $((i % 25)) = 0 ]; then e2e_keys Escape; fi
        i=$((i + 1))
        [ "$(ms_since "$started")" -lt 30000 ] || e2e_fail "Esc every 0.5 s for 30 s did not get through"
        sleep 0.02
    done
    ms_since "$started"
}
at_issue_menu() { [ "$(e2e_row 1)" = "${ISSUE_HEADER%"${ISSUE_HEADER##*[! ]}"}" ]; }
ended() { ! e2e_running; }

for kind in marked unmarked; do
    e2e_start -d "$dir" -- "$reader"
    robust_view_first_issue
    e2e_paste "$kind" "$paste"
    took="$(escape_until at_issue_menu)"
    e2e_note "a 20 KB $kind paste in the viewer, then Esc: at the issue menu $took ms after the first Esc"
    e2e_paste "$kind" "$paste"
    took="$(escape_until ended)"
    e2e_wait_exit; e2e_expect_rc 0
    e2e_assert_restored
    e2e_note "a 20 KB $kind paste at the issue menu, then Esc: ended $took ms after the first Esc"
done

e2e_start -d "$dir" -- "$reader"
robust_view_first_issue
e2e_keys /
e2e_wait_for "Find:"
printf 'line 77\nline 2' > "$E2E_TMP/word.txt"
e2e_paste marked "$E2E_TMP/word.txt"
e2e_wait_for "Find: line 77 "
e2e_keys Enter
reader_wait_page 3 "  line 77 "
e2e_keys /
e2e_wait_for "Find:"
{ printf 'the quick brown fox jumps over the lazy dog, twice over\n'; cat "$paste"; } > "$E2E_TMP/long.txt"
e2e_paste marked "$E2E_TMP/long.txt"
e2e_wait_for "Find: the quick brown fox jumps over the lazy "
e2e_capture | grep -qF "lazy d" && e2e_fail "more than 40 characters in the field"
e2e_keys Escape
e2e_wait_gone "Find:"
e2e_keys Escape
e2e_wait_row 1 "$ISSUE_HEADER"
e2e_keys Escape
e2e_note "a paste in the Find prompt is typed, its first line, up to 40 characters"
reader_finish
