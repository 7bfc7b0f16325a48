#!/usr/bin/env bash
# The reader under GNU screen's terminal type, which tmux users often keep: sixteen
# colours, the mouse, the alternate screen.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/terms_lib.sh"

TERMS_TERM=screen-256color
TERMS_ENV=""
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
