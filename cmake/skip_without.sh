#!/bin/sh
# skip_without.sh NEEDED... -- COMMAND...: runs COMMAND, or exits 77 (ctest's skip, as
# SKIP_RETURN_CODE says) when one of the NEEDED files or folders is not there: a
# browser, npm modules that come from the network.
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    [ -e "$1" ] || { echo "SKIP: $1 is not there"; exit 77; }
    shift
done
shift
exec "$@"
