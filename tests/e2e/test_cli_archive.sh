#!/usr/bin/env bash
# quillory ARCHIVE: a ZIP of the sample issues, in one top folder and with the names
# in lower case as DOS copies have them, reads screen for screen like the folder
# (menus, viewer, the search across issues, --open). A damaged archive is refused
# before the screen is taken; an entry whose data is damaged ends the reader with the
# terminal restored; an encrypted entry is that issue's missing-file message, its
# cause named; an archive that would inflate past 1 GiB is refused.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
reader="$(realpath "$1")"
issues="$(reader_issues)"
command -v zip >/dev/null || e2e_skip "no zip to make the archives with"

slow_keys() { local key; for key in "$@"; do e2e_keys "$key"; sleep 0.15; done; }
slow_type() { local i; for ((i = 0; i < ${#1}; i++)); do e2e_type "${1:i:1}"; sleep 0.12; done; }

made="$(e2e_workdir)"
mkdir "$made/Quillory"
for file in "$issues"/QEX-*.TXT; do
    name="$(basename "$file")"
    cp "$file" "$made/Quillory/${name,,}"
done
(cd "$made" && zip -q -r quillory.zip Quillory)
elsewhere="$(e2e_workdir)"

# journey SOURCE record|compare: the same keys, each screen once it has settled kept
# (record) or waited for until it is the one kept (compare).
journey() {
    local source="$1" mode="$2" n=0 before
    shot() {
        n=$((n + 1))
        if [ "$mode" = record ]; then e2e_capture > "$E2E_TMP/screen.$n"; return; fi
        local i=0
        until e2e_capture | cmp -s - "$E2E_TMP/screen.$n"; do
            i=$((i + 1))
            [ $i -le $((E2E_TIMEOUT * 50)) ] || e2e_fail "screen $n differs: $(e2e_capture | diff "$E2E_TMP/screen.$n" -)"
            sleep 0.02
        done
    }
    help="Use keypad/mouse points to scroll - Esc/right mouse button to exit"
    e2e_start -d "$elsewhere" -- "$reader" "$source"
    e2e_wait_for "Press any key when ready"
    slow_keys Home
    e2e_wait_for "Select the magazine you want to view"; reader_wait_bar 6 " Quillory #1"; shot
    slow_keys Enter
    e2e_wait_for "Select article/review you want to view"; e2e_wait_for "Article, list, or other points of interest"; shot
    slow_keys Enter
    e2e_wait_for "$help"; reader_wait_page 3 "  ~ From the Editor's Desk"; shot
    before="$(e2e_row 3)"
    slow_keys PageDown
    e2e_wait_gone "$before"; shot
    slow_keys Escape
    e2e_wait_for "Select article/review you want to view"
    slow_keys Escape
    e2e_wait_for "Select the magazine you want to view"
    slow_keys F3
    e2e_wait_for "Find:"
    slow_type "modem"
    slow_keys Enter
    e2e_wait_for "Select the line you want to view"; e2e_wait_for "lines found"; shot
    slow_keys Down Enter
    e2e_wait_for "$help"; reader_wait_page 3 '  ^ Review: "The Patient Modem" by H. L. Corwin'; shot
    slow_keys Escape Escape
    e2e_wait_for "Select the magazine you want to view"
    slow_keys Escape
    e2e_wait_exit; e2e_expect_rc 0
    e2e_assert_restored
    [ -z "$(e2e_stderr)" ] || e2e_fail "$source: standard error was '$(e2e_stderr)'"

    e2e_start -d "$elsewhere" -- "$reader" "$source" --open=1:45
    e2e_wait_for "Press any key when ready"
    slow_keys Space
    e2e_wait_for "$help"; reader_wait_page 3 '     without a single diagram that needs a magnifying glass.'; shot
    e2e_signal TERM
    e2e_wait_exit
}

journey "$issues" record
journey "$made/quillory.zip" compare
e2e_note "a ZIP with the issues in lower case in one top folder: $(ls "$E2E_TMP"/screen.* | wc -l) screens as the folder's"

# A ZIP cut short: refused before anything is drawn.
head -c 3000 "$made/quillory.zip" > "$made/cut.zip"
e2e_start -d "$elsewhere" -- "$reader" "$made/cut.zip"
e2e_wait_exit; e2e_expect_rc 1
e2e_assert_restored
case "$(e2e_stderr)" in
    "quillory: $made/cut.zip: the archive cannot be read: "*) ;;
    *) e2e_fail "a cut ZIP: standard error was '$(e2e_stderr)'" ;;
esac
[ -z "$(e2e_capture | tr -d '[:space:]')" ] || e2e_fail "a cut ZIP: the screen was written"
e2e_note "a ZIP cut short: $(e2e_stderr)"

# An issue's compressed data spoilt, the listing whole: opening it ends the reader.
python3 - "$issues/QEX-1.TXT" "$made/spoilt.zip" <<'EOF'
import sys, zipfile
data = open(sys.argv[1], "rb").read()
with zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("QEX-1.TXT", data)
raw = bytearray(open(sys.argv[2], "rb").read())
start = 30 + len("QEX-1.TXT")
for i in range(start + 40, start + 400):
    raw[i] ^= 0x5A
open(sys.argv[2], "wb").write(raw)
EOF
e2e_start -d "$elsewhere" -- "$reader" "$made/spoilt.zip"
e2e_wait_for "Press any key when ready"
slow_keys Enter
e2e_wait_exit; e2e_expect_rc 100
e2e_assert_restored
[ "$(e2e_stderr)" = "Runtime error 100 at read QEX-1.TXT." ] || e2e_fail "spoilt data: standard error was '$(e2e_stderr)'"
e2e_note "an issue's data spoilt in the ZIP: Runtime error 100, the terminal restored"

# Issue 1 encrypted, issue 2 not: 1 gets the missing-file message with its cause.
(cd "$issues" && zip -q -e -P secret "$made/locked.zip" QEX-1.TXT && zip -q "$made/locked.zip" QEX-2.TXT)
e2e_start -d "$elsewhere" -- "$reader" "$made/locked.zip"
e2e_wait_for "Press any key when ready"
slow_keys Enter
e2e_wait_for "file name QEX-1.TXT"
e2e_wait_for "could not be loaded: it is encrypted in the archive."
slow_keys Space
e2e_wait_for "Select the magazine you want to view"
slow_keys Down Enter
e2e_wait_for "Quillory #2"
e2e_signal TERM
e2e_wait_exit
e2e_assert_restored
e2e_note "an encrypted issue: its missing-file message names the cause; the next issue reads"

# A tar.gz whose one entry claims 2 GiB: refused at once, nothing inflated.
python3 - "$made/huge.tar.gz" <<'EOF'
import gzip, sys, tarfile
info = tarfile.TarInfo("QEX-1.TXT")
info.size = 2 << 30
with gzip.open(sys.argv[1], "wb") as out:
    out.write(info.tobuf(format=tarfile.GNU_FORMAT))
    out.write(b"<>\r\n" * 1000)
EOF
e2e_start -d "$elsewhere" -- "$reader" "$made/huge.tar.gz"
e2e_wait_exit; e2e_expect_rc 1
e2e_assert_restored
[ "$(e2e_stderr)" = "quillory: $made/huge.tar.gz: its entries would inflate to more than 1 GiB; it is not read" ] \
    || e2e_fail "an over-large archive: standard error was '$(e2e_stderr)'"
e2e_note "an archive that would inflate past 1 GiB: refused"

# A plain file that is no archive.
e2e_start -d "$elsewhere" -- "$reader" "$issues/QEX-1.TXT"
e2e_wait_exit; e2e_expect_rc 1
[ "$(e2e_stderr)" = "quillory: $issues/QEX-1.TXT: neither a folder nor an archive the reader knows" ] \
    || e2e_fail "a plain file: standard error was '$(e2e_stderr)'"
e2e_note "an issue file given for the folder: neither a folder nor an archive"

e2e_pass
