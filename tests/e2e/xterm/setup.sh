#!/usr/bin/env bash
# The xterm.js test's npm modules, installed exactly as the lock file pins them, into
# the build tree (argument 1); again only when the lock file has changed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dir="$1"
mkdir -p "$dir"
if cmp -s "$here/package-lock.json" "$dir/package-lock.json" &&
   [ -f "$dir/node_modules/node-pty/build/Release/pty.node" ]; then
    exit 0
fi
for command in node npm; do
    command -v "$command" >/dev/null || { echo "SKIP: $command is not installed"; exit 77; }
done
rm -rf "$dir/node_modules"
cp "$here/package.json" "$here/package-lock.json" "$dir/"
# node-pty is compiled against the headers of the node that will load it, which the
# system's node package installs under /usr/include/node; nothing is downloaded but
# the modules themselves.
export npm_config_nodedir=/usr
cd "$dir"
if ! npm ci --no-audit --no-fund; then
    npm ping >/dev/null 2>&1 || { echo "SKIP: npm's registry cannot be reached"; exit 77; }
    exit 1
fi
test -f node_modules/node-pty/build/Release/pty.node
