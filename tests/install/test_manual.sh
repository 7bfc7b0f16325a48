# The manual page: no warning from groff, mandoc or man (as lintian runs it), every
# section a user looks for, within 80 columns, and the same text the install ships.
. "$(dirname "$0")/lib.sh"
page="$SOURCE/docs/quillory.1"

groff -man -ww -z "$page" 2> "$TMP/groff" || fail "groff failed: $(cat "$TMP/groff")"
[ ! -s "$TMP/groff" ] || fail "groff warns: $(cat "$TMP/groff")"
note "groff -man -ww: no warning"

mandoc -Tlint "$page" > "$TMP/mandoc" 2>&1 || fail "mandoc -Tlint: $(cat "$TMP/mandoc")"
[ ! -s "$TMP/mandoc" ] || fail "mandoc -Tlint: $(cat "$TMP/mandoc")"
note "mandoc -Tlint: nothing to say"

for device in utf8 ascii latin1; do
    MANWIDTH=80 man --warnings -E UTF-8 "-T$device" -l "$page" > "$TMP/page.$device" 2> "$TMP/man" \
        || fail "man -T$device failed: $(cat "$TMP/man")"
    [ ! -s "$TMP/man" ] || fail "man -T$device warns: $(cat "$TMP/man")"
done
note "man --warnings on utf8, ascii and latin1: no warning"

# Piped, man gives plain text: no overstrikes, no colours.
MANWIDTH=80 man -l "$page" > "$TMP/page" 2>/dev/null || fail "man -l failed"
! grep -q $'[\b\033]' "$TMP/page" || fail "man -l wrote formatting into a pipe"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS MOUSE FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
    grep -qx "$section" "$TMP/page" || fail "no section $section"
done
grep -q "^ *quillory - read the Quillory disk magazine in a terminal$" "$TMP/page" || fail "NAME line"
long="$(grep -E '.{81}' "$TMP/page")"
[ -z "$long" ] || fail "lines wider than 80 columns: $long"
note "man -l: every section, nothing wider than 80 columns"

# What the page must tell: every option of --help, every variable read, every status.
for word in -h --help -V --version DIR TERM NO_COLOR COLORTERM QUILLORY_COLORS \
    QEX-n.TXT "Find:" F3 Shift-F3 128+N 143; do
    grep -qF -- "$word" "$TMP/page" || fail "the page does not mention $word"
done
for status in 0 1 2 255; do
    grep -qE "^ +$status( |$)" "$TMP/page" || fail "EXIT STATUS does not list $status"
done
note "the options, the variables and the exit statuses are all there"

# The build's compressed page is this page, compressed as Debian wants.
[ -f "$BUILD/quillory.1.gz" ] || fail "the build made no quillory.1.gz"
gzip -dc "$BUILD/quillory.1.gz" | cmp -s - "$page" || fail "build/quillory.1.gz is not docs/quillory.1"
gzip_reproducible "$BUILD/quillory.1.gz" || fail "quillory.1.gz is not gzip -9n"
note "build/quillory.1.gz: the page, gzip -9n"

pass
