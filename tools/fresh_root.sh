#!/usr/bin/env bash
# fresh_root.sh REPO [COMMAND...]: runs each COMMAND in turn (default: make test), as
# root, in a clone of REPO inside a new minimal Debian root where only `make` and `git`
# are installed first, as on a bare machine; each runs whatever the one before it gave,
# and the run fails if any did.
# Whatever the project's own set-up forgets to install makes COMMAND fail here, even
# when this machine happens to have it. SUITE chooses the Debian: bookworm (12, the
# default) or trixie (13).
#
# The debootstrap base is made once a suite and kept in /var/tmp; each run copies it,
# so runs never share what an earlier one installed. Needs root, debootstrap (installed
# when missing) and the network to Debian's archive. `fresh_root.sh --base` only makes
# the base.
set -euo pipefail

suite="${SUITE:-bookworm}"
case "$suite" in
    bookworm) release=12 ;;
    trixie) release=13 ;;
    *) echo "fresh_root: SUITE is bookworm or trixie, not $suite"; exit 2 ;;
esac
base=/var/tmp/quillory-debian$release-base
mirror=http://deb.debian.org/debian

say() { echo "fresh_root: $*"; }

[ "$(id -u)" = 0 ] || { say "must run as root (chroot and mounts)"; exit 1; }

make_base() {
    if ! command -v debootstrap >/dev/null; then
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
    fi
    rm -rf --one-file-system "$base.part"
    debootstrap --variant=minbase "$suite" "$base.part" "$mirror" > /var/tmp/quillory-debootstrap.log 2>&1 \
        || { tail -20 /var/tmp/quillory-debootstrap.log; exit 1; }
    mv "$base.part" "$base"
}

# Nothing may be deleted while a mount is left inside the root: /dev is the host's
# own, bound in, and deleting through it would wipe the machine's devices.
mounts_inside() { awk -v root="$root/" 'index($2 "/", root) == 1 { print $2 }' /proc/mounts; }

cleanup() {
    local status=$?
    # What runs inside has its own process group (setsid below): stopped first, so
    # that nothing holds the mounts.
    if [ -n "${inside:-}" ] && kill -0 "$inside" 2>/dev/null; then
        kill -TERM -- "-$inside" 2>/dev/null
        for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$inside" 2>/dev/null || break; sleep 0.5; done
        kill -KILL -- "-$inside" 2>/dev/null
    fi
    for mount in dev/shm dev/pts dev sys proc; do
        if mountpoint -q "$root/$mount"; then
            umount "$root/$mount" 2>/dev/null || umount -l "$root/$mount" 2>/dev/null || true
        fi
    done
    if [ -n "$(mounts_inside)" ]; then
        say "still mounted inside $root, so it is left in place: $(mounts_inside | tr '\n' ' ')"
    else
        rm -rf --one-file-system "$root"
    fi
    exit "$status"
}

started=$SECONDS
if [ ! -x "$base/bin/sh" ]; then
    say "making the Debian $release base root in $base"
    make_base
fi
[ "${1:-}" != --base ] || exit 0
repo="$(cd "${1:?usage: fresh_root.sh REPO [COMMAND...]}" && pwd)"
shift
[ $# -gt 0 ] || set -- "make test"
root="$(mktemp -d /var/tmp/quillory-root.XXXXXX)"
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
cp -a "$base/." "$root/"

# The way this machine reaches the package registries (its archive lists and keys,
# its certificates, npm's and pip's settings) belongs to the machine, not the project.
# Its archive lists name its own Debian: another suite keeps those debootstrap wrote.
lists=()
[ "$suite" != "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" ] \
    || lists=($(shopt -s nullglob; echo /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list))
if [ ${#lists[@]} -gt 0 ]; then
    rm -f "$root/etc/apt/sources.list"
    [ ${#lists[@]} = 0 ] || cp "${lists[@]}" "$root/etc/apt/sources.list.d/"
    [ ! -f /etc/apt/sources.list ] || cp /etc/apt/sources.list "$root/etc/apt/sources.list"
fi
cp -a /etc/apt/keyrings/. "$root/etc/apt/keyrings/" 2>/dev/null || true
cp -a /etc/apt/trusted.gpg.d/. "$root/etc/apt/trusted.gpg.d/" 2>/dev/null || true
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mkdir -p "$root/etc/ssl/certs" "$root/usr/local/share/ca-certificates"
cp /etc/ssl/certs/ca-certificates.crt "$root/etc/ssl/certs/" 2>/dev/null || true
cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/" 2>/dev/null || true
[ -f "$HOME/.npmrc" ] && cp "$HOME/.npmrc" "$root/root/.npmrc"
[ -f /etc/pip.conf ] && cp /etc/pip.conf "$root/etc/pip.conf"
passed=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
        TERM=xterm LANG=C.UTF-8 CI="${CI:-true}")
for name in NODE_EXTRA_CA_CERTS SSL_CERT_FILE SSL_CERT_DIR REQUESTS_CA_BUNDLE CURL_CA_BUNDLE \
            GIT_SSL_CAINFO PIP_CERT PIP_FIND_LINKS PIP_DEFAULT_TIMEOUT COREPACK_NPM_REGISTRY; do
    value="${!name:-}"
    [ -n "$value" ] || continue
    passed+=("$name=$value")
    if [ -f "$value" ]; then
        mkdir -p "$root$(dirname "$value")" && cp -a "$value" "$root$value"
    elif [ -d "$value" ]; then
        mkdir -p "$root$value" && cp -a "$value/." "$root$value/"
    fi
done

git clone -q "$repo" "$root/root/project"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
say "new root $root ready after $((SECONDS - started)) s"

# What a bare machine needs before the README's commands, then the commands, each timed.
inner='set -e
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq make git >/dev/null
cd /root/project
failed=0
for command in "$@"; do
    echo "fresh_root: running \"$command\""
    started=$(date +%s)
    status=0
    sh -c "$command" || status=$?
    echo "fresh_root: \"$command\" took $(( $(date +%s) - started )) s in the new root, status $status"
    [ "$status" = 0 ] || [ "$failed" != 0 ] || failed=$status
done
exit "$failed"'
# In the background and waited for, so that an interrupt reaches cleanup at once.
setsid chroot "$root" /usr/bin/env -i "${passed[@]}" /bin/bash -c "$inner" inner "$@" &
inside=$!
wait "$inside"
