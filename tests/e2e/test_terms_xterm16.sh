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
TERMS_LOOKS="
1E    fg=93 bg=44
1F    fg=97 bg=44
4F    fg=97 bg=41
bar   fg=97 bg=41
E0    fg=30 bg=103
30    fg=30 bg=46
0E    fg=93 bg=40
0F    fg=97 bg=40
0A    fg=92 bg=40
2F    fg=97 bg=42
"
terms_journey "$1"
