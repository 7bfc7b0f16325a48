# The Debian source package: dpkg-source makes it, lintian (pedantic, with notes) has
# nothing to say of it; dpkg-buildpackage -us -uc -b builds it as a normal user with
# no network (when run as root: another user, in a network namespace of its own),
# running the tests that need neither; lintian is quiet about what it built, and its
# package holds the same files as make package's.
. "$(dirname "$0")/lib.sh"
needs dpkg-source dpkg-buildpackage dh lintian

arch="$(dpkg --print-architecture)"
out="$TMP/package"
project_make package-source PACKAGE_BUILD="$out" > "$TMP/log" 2>&1 || fail "make package-source: $(cat "$TMP/log")"
(cd "$out/source" && dpkg-source -b quillory) > "$TMP/log" 2>&1 || fail "dpkg-source -b: $(cat "$TMP/log")"
# The one tag that cannot pass on both Debians: Standards-Version is the newest policy
# Debian 12's lintian knows (a newer one is a warning there), which Debian 13's lintian
# calls out of date.
lintian --pedantic -I --no-tag-display-limit "$out/source/quillory_$VERSION.dsc" 2>/dev/null \
    | grep -v "^I: quillory source: out-of-date-standards-version 4\.6\.2 " > "$TMP/lintian"
[ ! -s "$TMP/lintian" ] || fail "lintian on the source package: $(cat "$TMP/lintian")"
note "dpkg-source -b: quillory_$VERSION.dsc; lintian --pedantic -I: no tag"

# Built from the source package, as Debian's builders take it.
mkdir -p "$TMP/build" "$TMP/home" "$TMP/tmp"
(cd "$TMP/build" && dpkg-source -x "$out/source/quillory_$VERSION.dsc" quillory) > "$TMP/log" 2>&1 \
    || fail "dpkg-source -x: $(cat "$TMP/log")"
as_user=()
if [ "$(id -u)" = 0 ]; then
    chown -R nobody "$TMP/build" "$TMP/home" "$TMP/tmp"
    chmod 755 "$TMP"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    if unshare -n true 2>/dev/null; then as_user=(unshare -n "${as_user[@]}"); fi
fi
(cd "$TMP/build/quillory" && "${as_user[@]}" env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL HOME="$TMP/home" \
    TMPDIR="$TMP/tmp" DEB_BUILD_OPTIONS="parallel=$package_jobs" nice -n 19 dpkg-buildpackage -us -uc -b) \
    > "$TMP/build.log" 2>&1 || fail "dpkg-buildpackage -us -uc -b: $(tail -60 "$TMP/build.log")"
tests="$(grep -E '^[0-9]+% tests passed' "$TMP/build.log")"
[ -n "$tests" ] || fail "the package build ran no tests: $(tail -30 "$TMP/build.log")"
note "dpkg-buildpackage -us -uc -b as $("${as_user[@]}" id -un)${as_user:+ with no network}: $tests"

lintian --pedantic -I --no-tag-display-limit "$TMP/build/quillory_${VERSION}_${arch}.changes" \
    > "$TMP/lintian" 2>/dev/null
[ ! -s "$TMP/lintian" ] || fail "lintian on the build: $(cat "$TMP/lintian")"
note "lintian --pedantic -I on the .changes: no tag"

project_make package-only PACKAGE_BUILD="$out" > "$TMP/log" 2>&1 || fail "make package: $(cat "$TMP/log")"
listing() { dpkg-deb -c "$1" | awk '{ print $1, $2, $3, $6 }'; }
diff -u <(listing "$out/quillory_${VERSION}_${arch}.deb") <(listing "$TMP/build/quillory_${VERSION}_${arch}.deb") \
    || fail "make package and the source package's build hold different files"
note "make package: the same files, modes and sizes"

pass
