# The manual page as the build fills it in: no warning from groff, mandoc or man (as
# lintian runs it), every section a user looks for in man-pages(7)'s order, within 80
# columns, the version and the sample issues' folder filled in.
. "$(dirname "$0")/lib.sh"
needs groff mandoc man
page="$BUILD/quillory.1"
[ -f "$page" ] || fail "the build made no quillory.1"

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
sections="$(grep -E '^[A-Z][A-Z ]+$' "$TMP/page" | tr '\n' ,)"
[ "$sections" = "NAME,SYNOPSIS,DESCRIPTION,OPTIONS,KEYS,MOUSE,EXIT STATUS,ENVIRONMENT,FILES,EXAMPLES,SEE ALSO," ] \
    || fail "the sections, in this order: $sections"
grep -q "^ *quillory - read the Quillory disk magazine in a terminal$" "$TMP/page" || fail "NAME line"
long="$(grep -E '.{81}' "$TMP/page")"
[ -z "$long" ] || fail "lines wider than 80 columns: $long"
note "man -l: every section in order, nothing wider than 80 columns"

# What the page must tell: every option of --help, every variable read, every status.
for word in -h --help -V --version --open DIR TERM NO_COLOR COLORTERM QUILLORY_COLORS \
    QEX-n.TXT "Find:" F3 Shift-F3 128+N 143; do
    grep -qF -- "$word" "$TMP/page" || fail "the page does not mention $word"
done
for status in 0 1 2 255; do
    grep -qE "^ +$status( |$)" "$TMP/page" || fail "EXIT STATUS does not list $status"
done
note "the options, the variables and the exit statuses are all there"

# The build's page is the source's with the version and the prefix's folder put in.
! grep -q '@[A-Z_]*@' "$page" || fail "left unfilled: $(grep '@[A-Z_]*@' "$page")"
head -1 "$page" | grep -qF "\"Quillory $VERSION\"" || fail ".TH without the version: $(head -1 "$page")"
prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$BUILD/CMakeCache.txt")"
grep -qxF "quillory $prefix/share/doc/quillory/examples" "$page" || fail "EXAMPLES does not name $prefix's samples"
note "the version and $prefix's sample folder filled in"

# The finding rules a user needs, as docs/using.md gives them.
for fact in "40 characters" "200 entries are listed" "right mouse button gives up" "Case does not matter"; do
    tr -s ' \n' ' ' < "$TMP/page" | grep -qF "$fact" || fail "the page does not say: $fact"
done
note "finding: case, 40 characters, 200 entries, the right button"

pass
