#!/usr/bin/env bash
# xterm under its own default TERM=xterm, whose description says eight colours: xterm
# says who it is (XTERM_VERSION) and has sixteen, so bright backgrounds stay bright.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/terms_lib.sh"

TERMS_TERM=xterm
TERMS_ENV="XTERM_VERSION=XTerm(379)"
TERMS_MOUSE=1
TERMS_ALTERNATE=1
TERMS_LOOKS="$TERMS_LOOKS_SIXTEEN"
terms_journey "$1"
