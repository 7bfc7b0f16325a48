#!/usr/bin/env bash
# The reader under tmux's own terminal type: the 256 colours' entries nearest the
# PC's, the mouse, the alternate screen.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/terms_lib.sh"

TERMS_TERM=tmux-256color
TERMS_ENV=""
TERMS_MOUSE=1
TERMS_ALTERNATE=1
TERMS_LOOKS="$TERMS_LOOKS_PALETTE"
terms_journey "$1"
