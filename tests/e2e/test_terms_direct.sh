#!/usr/bin/env bash
# The PC's colours exact, chosen by hand (QUILLORY_COLORS=direct): every colour as
# its VGA red, green and blue.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/terms_lib.sh"

TERMS_TERM=tmux-256color
TERMS_ENV="QUILLORY_COLORS=direct"
TERMS_MOUSE=1
TERMS_ALTERNATE=1
TERMS_LOOKS="
1E    fg=38;2;255;255;85 bg=48;2;0;0;170
1F    fg=38;2;255;255;255 bg=48;2;0;0;170
4F    fg=38;2;255;255;255 bg=48;2;170;0;0
bar   fg=38;2;255;255;255 bg=48;2;170;0;0
E0    fg=38;2;0;0;0 bg=48;2;255;255;85
30    fg=38;2;0;0;0 bg=48;2;0;170;170
0E    fg=38;2;255;255;85 bg=48;2;0;0;0
0F    fg=38;2;255;255;255 bg=48;2;0;0;0
0A    fg=38;2;85;255;85 bg=48;2;0;0;0
2F    fg=38;2;255;255;255 bg=48;2;0;170;0
"
terms_journey "$1"
