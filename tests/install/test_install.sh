# make install with PREFIX and DESTDIR puts exactly the expected files, with their
# modes, under DESTDIR/PREFIX; the installed program and manual work from there and
# the manual names the samples under that prefix; cmake --install --prefix gives the
# same tree; make uninstall takes back only ours, and the folders the install made.
# All of it under umask 022 and under 002, many a user's default.
. "$(dirname "$0")/lib.sh"
needs man gzip

umask "${INSTALL_UMASK:-022}"

root="$TMP/root"
# As on a real system, some of the folders are there before.
mkdir -p "$root/usr/local/share/man"
project_make install PREFIX=/usr/local DESTDIR="$root" > "$TMP/log" 2>&1 \
    || fail "make install: $(cat "$TMP/log")"
[ "$(cd "$root" && find . -mindepth 1 -maxdepth 2 | sort)" = "./usr"$'\n'"./usr/local" ] \
    || fail "make install wrote outside DESTDIR/PREFIX: $(cd "$root" && find . -maxdepth 2)"
installed_files "$root/usr/local" > "$TMP/got"
expected_files > "$TMP/want"
diff -u "$TMP/want" "$TMP/got" || fail "make install: not the expected files"
made="$(cd "$root/usr/local" && find . -mindepth 1 -type d ! -path ./share ! -path ./share/man ! -perm 755 -printf '%m %P\n')"
[ -z "$made" ] || fail "make install made folders that are not 755: $made"
note "make install PREFIX=/usr/local DESTDIR=... (umask $(umask)): the expected files and modes, folders 755"

[ "$("$root/usr/local/bin/quillory" --version)" = "quillory $VERSION" ] \
    || fail "the installed quillory --version"
MANWIDTH=80 man --warnings -l "$root/usr/local/share/man/man1/quillory.1.gz" 2>&1 >/dev/null \
    | grep . && fail "the installed manual warns"
MANPATH="$root/usr/local/share/man" man -w quillory | grep -qx "$root/usr/local/share/man/man1/quillory.1.gz" \
    || fail "man does not find the installed page by name"
for compressed in share/doc/quillory/changelog.gz share/doc/quillory/README.md.gz share/man/man1/quillory.1.gz; do
    gzip_reproducible "$root/usr/local/$compressed" || fail "$compressed is not gzip -9n"
done
gzip -dc "$root/usr/local/share/doc/quillory/README.md.gz" | cmp -s - "$SOURCE/README.md" \
    || fail "README.md.gz is not the README"
[ "$(manual_examples "$root/usr/local/share/man/man1/quillory.1.gz")" = /usr/local/share/doc/quillory/examples ] \
    || fail "the manual names the samples in $(manual_examples "$root/usr/local/share/man/man1/quillory.1.gz")"
cmp -s "$root/usr/local/share/doc/quillory/examples/QEX-1.TXT" "$SOURCE/examples/QEX-1.TXT" \
    || fail "the sample issues were changed on the way"
note "the installed program answers, man finds the installed page, which names /usr/local's samples"

# The same through cmake alone, with the prefix given there.
cmake --install "$BUILD" --prefix "$TMP/opt/quillory" > "$TMP/log" 2>&1 || fail "cmake --install: $(cat "$TMP/log")"
installed_files "$TMP/opt/quillory" > "$TMP/got"
diff -u "$TMP/want" "$TMP/got" || fail "cmake --install --prefix: not the expected files"
[ "$(manual_examples "$TMP/opt/quillory/share/man/man1/quillory.1.gz")" = "$TMP/opt/quillory/share/doc/quillory/examples" ] \
    || fail "cmake --install --prefix: the manual names $(manual_examples "$TMP/opt/quillory/share/man/man1/quillory.1.gz")"
note "cmake --install --prefix: the same tree, the manual naming that prefix's samples"

# Uninstall: every file of ours goes, and every folder the install made while it is
# empty; a stranger's file and the folders that were there before stay.
printf 'not ours\n' > "$root/usr/local/bin/other-program"
chmod 644 "$root/usr/local/bin/other-program"
project_make uninstall PREFIX=/usr/local DESTDIR="$root" > "$TMP/log" 2>&1 \
    || fail "make uninstall: $(cat "$TMP/log")"
[ "$(installed_files "$root")" = "644 usr/local/bin/other-program" ] \
    || fail "make uninstall left: $(installed_files "$root")"
left="$(cd "$root" && find . -type d | sort | tr '\n' ' ')"
[ "$left" = ". ./usr ./usr/local ./usr/local/bin ./usr/local/share ./usr/local/share/man " ] \
    || fail "make uninstall left these folders: $left"
project_make uninstall PREFIX=/usr/local DESTDIR="$root" > "$TMP/log" 2>&1 \
    || fail "a second make uninstall failed: $(cat "$TMP/log")"
note "make uninstall: ours gone with the folders made for them, a stranger's file kept; a second time is harmless"

pass
