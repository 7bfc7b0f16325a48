# make package: quillory_VERSION_ARCH.deb with the control fields Debian wants
# (Depends from the binary's libraries), the expected files under /usr owned by root,
# the documents compressed reproducibly; the program extracted from it runs, and
# hardening-check and lintian (pedantic, with notes) have nothing to say about it.
. "$(dirname "$0")/lib.sh"
needs dpkg-buildpackage dh objdump hardening-check lintian

arch="$(dpkg --print-architecture)"
package_build="$BUILD/package"
deb="$package_build/quillory_${VERSION}_${arch}.deb"
rm -f "$deb"
project_make package-only PACKAGE_BUILD="$package_build" > "$TMP/log" 2>&1 || fail "make package: $(cat "$TMP/log")"
[ -f "$deb" ] || fail "make package made no $deb: $(ls "$BUILD"/*.deb 2>/dev/null)"
note "make package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quillory ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Section)" = text ] || fail "Section: $(field Section)"
# Every shared library the program loads comes from a package that Depends names.
dpkg-deb -x "$deb" "$TMP/x"
needed="$(objdump -p "$TMP/x/usr/bin/quillory" | awk '$1 == "NEEDED" { print $2 }')"
[ -n "$needed" ] || fail "objdump found no libraries the program needs"
for library in $needed; do
    # dpkg may know the file by its name in /lib or in /usr/lib (the merged /usr).
    owner="$(dpkg -S "*/$library" 2>/dev/null | head -1 | cut -d: -f1)"
    [ -n "$owner" ] || fail "no package owns $library"
    [[ ", $(field Depends)," == *", $owner ("* ]] || fail "Depends has no $owner for $library: $(field Depends)"
done
description="$(field Description)"
[ "$(head -1 <<< "$description")" = "full-screen reader for the Quillory disk magazine" ] \
    || fail "the synopsis: $(head -1 <<< "$description")"
[ "$(wc -l <<< "$description")" -ge 4 ] || fail "no extended description"
! grep -qE '.{81}' <<< "$description" || fail "a description line is wider than 80 columns"
note "control: $(field Package) $(field Version) $(field Architecture); Depends: $(field Depends)"

# The files: the install's list under /usr, all root's.
dpkg-deb -c "$deb" > "$TMP/contents"
awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); printf "%s %s\n", $1, $6 }' "$TMP/contents" \
    | sed 's/^-rwxr-xr-x /755 /; s/^-rw-r--r-- /644 /' | sort -k2 > "$TMP/got"
expected_files > "$TMP/want"
diff -u "$TMP/want" "$TMP/got" || fail "the package's files"
awk '$2 != "root/root" { print }' "$TMP/contents" | grep . && fail "files not owned by root"
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print }' "$TMP/contents" | grep . && fail "folders not 755"
note "files: the install's list under /usr, owned by root"

[ "$("$TMP/x/usr/bin/quillory" --version)" = "quillory $VERSION" ] || fail "the extracted quillory --version"
file -b "$TMP/x/usr/bin/quillory" | grep -q ", stripped" || fail "the program is not stripped"
for compressed in usr/share/man/man1/quillory.1.gz usr/share/doc/quillory/changelog.gz \
                  usr/share/doc/quillory/README.md.gz; do
    gzip_reproducible "$TMP/x/$compressed" || fail "$compressed is not gzip -9n"
done
[ "$(gzip -dc "$TMP/x/usr/share/doc/quillory/changelog.gz" | head -1)" = \
  "quillory ($VERSION) unstable; urgency=medium" ] || fail "the changelog's entry is not for $VERSION"
[ "$(manual_examples "$TMP/x/usr/share/man/man1/quillory.1.gz")" = /usr/share/doc/quillory/examples ] \
    || fail "the package's manual names the samples in $(manual_examples "$TMP/x/usr/share/man/man1/quillory.1.gz")"
note "extracted: quillory --version says $VERSION; stripped; documents gzip -9n; the manual names /usr's samples"

# Every hardening line but those that no program linked on this Debian can show, so
# that its own /bin/ls fails them too; each is left out only where /bin/ls fails it:
# - control flow integrity: Debian 12's C library start files carry no IBT/SHSTK mark,
#   so the linker marks nothing, and forcing the mark would claim what they lack;
# - branch protection, which Debian 13's hardening-check looks for on every
#   architecture, while only arm64 has it (PAC and BTI).
ls_report="$(hardening-check /bin/ls 2>&1)"
left_out=()
grep -q "^ *Control flow integrity: no" <<< "$ls_report" && left_out+=(--nocfprotection)
grep -q "^ *Branch Protection: no" <<< "$ls_report" && left_out+=(--nobranchprotection)
hardening-check "${left_out[@]}" "$TMP/x/usr/bin/quillory" > "$TMP/hardening" 2>&1 \
    || fail "hardening-check (${left_out[*]}): $(cat "$TMP/hardening")"
for line in "Position Independent Executable: yes" "Stack protected: yes" "Fortify Source functions: yes" \
            "Read-only relocations: yes" "Immediate binding: yes"; do
    grep -qF "$line" "$TMP/hardening" || fail "hardening-check does not say '$line': $(cat "$TMP/hardening")"
done
# Stack clash protection shows only as the probes of a frame larger than a page; where
# the compiler needs none (g++ 14), hardening-check cannot tell, and the build's own
# compile lines must show the flag.
if ! grep -qF "Stack clash protection: yes" "$TMP/hardening"; then
    grep -qF "Stack clash protection: unknown, no -fstack-clash-protection instructions found" "$TMP/hardening" \
        || fail "hardening-check: $(grep 'Stack clash' "$TMP/hardening")"
    grep -E ' -c [^ ]*app/main\.cpp' "$package_build/dpkg-buildpackage.log" | grep -q -- -fstack-clash-protection \
        || fail "the program was compiled without -fstack-clash-protection"
fi
note "hardening-check: PIE, stack protector, fortify, RELRO, BIND_NOW, stack clash; left out as /bin/ls fails them: ${left_out[*]:-none}"

lintian --pedantic -I --no-tag-display-limit "$deb" > "$TMP/lintian" 2> "$TMP/lintian.err"
rc=$?
[ "$rc" = 0 ] || fail "lintian failed ($rc): $(grep -v 'root privileges' "$TMP/lintian.err")"
[ ! -s "$TMP/lintian" ] || fail "lintian --pedantic -I: $(cat "$TMP/lintian")"
note "lintian --pedantic -I: no tag"

pass
