#!/usr/bin/env bash
# The reader under GNU screen's terminal type, which tmux users often keep: the 256
# colours' entries, the mouse, the alternate screen.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/terms_lib.sh"

TERMS_TERM=screen-256color
TERMS_ENV=""
TERMS_MOUSE=1
TERMS_ALTERNATE=1
TERMS_LOOKS="$TERMS_LOOKS_PALETTE"
terms_journey "$1"
