# The same commit packaged in two clones at different paths, by users of different
# umask and locale, gives the same .deb, byte for byte: no path, time, order, mode or
# language of the build's own leaks into it.
. "$(dirname "$0")/lib.sh"
needs git dpkg-buildpackage dh

git -C "$SOURCE" rev-parse --verify -q HEAD >/dev/null || skip "the sources are not a git checkout"
arch="$(dpkg --print-architecture)"
# Two places that differ in depth and name. The clones hold the last commit, so work
# not yet committed is not what is compared.
build_in() {
    local clone="$1" mask="$2" locale="$3"
    (
        umask "$mask"
        export LC_ALL="$locale"
        git clone -q "$SOURCE" "$clone" || fail "git clone into $clone"
        quiet_make -C "$clone" package-only > "$TMP/log" 2>&1 || fail "make package in $clone: $(cat "$TMP/log")"
    ) || exit 1
}
build_in "$TMP/a/quillory" 022 C
build_in "$TMP/second/place/quillory-$VERSION" 002 C.UTF-8
first="$TMP/a/quillory/build-package/quillory_${VERSION}_${arch}.deb"
second="$TMP/second/place/quillory-$VERSION/build-package/quillory_${VERSION}_${arch}.deb"
if ! cmp -s "$first" "$second"; then
    for deb in "$first" "$second"; do dpkg-deb -c "$deb"; dpkg-deb -x "$deb" "$deb.x"; done > "$TMP/contents"
    diff -r "$first.x" "$second.x" | head -5
    fail "the two packages differ: $(md5sum "$first" "$second")"
fi
note "two clones (umask 022 and LC_ALL=C, umask 002 and C.UTF-8), one package: $(md5sum < "$first" | cut -c1-16)…"

# The package's time is the commit's, whenever it is built.
commit_time="$(git -C "$SOURCE" log -1 --format=%ct)"
newest="$(dpkg-deb --fsys-tarfile "$first" | TZ=UTC tar -tv --full-time | awk '{ print $4, $5 }' | sort | tail -1)"
[ "$(date -u -d "$newest" +%s)" -le "$commit_time" ] \
    || fail "a file in the package is newer than the commit: $newest"
note "no file newer than the last commit"

pass
