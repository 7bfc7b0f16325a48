# make install with PREFIX and DESTDIR puts exactly the expected files, with their
# modes, under DESTDIR/PREFIX; the installed program and manual work from there;
# cmake --install --prefix gives the same tree; make uninstall takes back only ours.
. "$(dirname "$0")/lib.sh"

root="$TMP/root"
project_make install PREFIX=/usr/local DESTDIR="$root" > "$TMP/log" 2>&1 \
    || fail "make install: $(cat "$TMP/log")"
[ "$(cd "$root" && find . -mindepth 1 -maxdepth 2)" = "./usr"$'\n'"./usr/local" ] \
    || fail "make install wrote outside DESTDIR/PREFIX: $(cd "$root" && find . -maxdepth 2)"
installed_files "$root/usr/local" > "$TMP/got"
expected_files > "$TMP/want"
diff -u "$TMP/want" "$TMP/got" || fail "make install: not the expected files"
note "make install PREFIX=/usr/local DESTDIR=...: the expected files and modes"

[ "$("$root/usr/local/bin/quillory" --version)" = "quillory $VERSION" ] \
    || fail "the installed quillory --version"
MANWIDTH=80 man --warnings -l "$root/usr/local/share/man/man1/quillory.1.gz" 2>&1 >/dev/null \
    | grep . && fail "the installed manual warns"
MANPATH="$root/usr/local/share/man" man -w quillory | grep -qx "$root/usr/local/share/man/man1/quillory.1.gz" \
    || fail "man does not find the installed page by name"
gzip_reproducible "$root/usr/local/share/doc/quillory/changelog.gz" || fail "changelog.gz is not gzip -9n"
cmp -s "$root/usr/local/share/doc/quillory/examples/QEX-1.TXT" "$SOURCE/examples/QEX-1.TXT" \
    || fail "the sample issues were changed on the way"
note "the installed program answers, man finds the installed page"

# The same through cmake alone, with the prefix given there.
cmake --install "$BUILD" --prefix "$TMP/opt/quillory" > "$TMP/log" 2>&1 || fail "cmake --install: $(cat "$TMP/log")"
installed_files "$TMP/opt/quillory" > "$TMP/got"
diff -u "$TMP/want" "$TMP/got" || fail "cmake --install --prefix: not the expected files"
note "cmake --install --prefix: the same tree"

# Uninstall: every file of ours goes, and our doc folder; a stranger's file and the
# shared folders stay.
printf 'not ours\n' > "$root/usr/local/bin/other-program"
project_make uninstall PREFIX=/usr/local DESTDIR="$root" > "$TMP/log" 2>&1 \
    || fail "make uninstall: $(cat "$TMP/log")"
[ "$(installed_files "$root")" = "644 usr/local/bin/other-program" ] \
    || fail "make uninstall left: $(installed_files "$root")"
[ ! -e "$root/usr/local/share/doc/quillory" ] || fail "make uninstall left share/doc/quillory"
[ -d "$root/usr/local/share/man/man1" ] || fail "make uninstall removed the shared share/man/man1"
project_make uninstall PREFIX=/usr/local DESTDIR="$root" > "$TMP/log" 2>&1 \
    || fail "a second make uninstall failed: $(cat "$TMP/log")"
note "make uninstall: ours gone, a stranger's file kept; a second time is harmless"

pass
