#!/usr/bin/env bash
# The reader with NO_COLOR set: a monochrome display, where only normal, bright,
# underline and reverse exist. The mouse and the alternate screen stay.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/terms_lib.sh"

TERMS_TERM=tmux-256color
TERMS_ENV="NO_COLOR=1"
TERMS_MOUSE=1
TERMS_ALTERNATE=1
# The menus map their colours for the display, so the bar shows in reverse video.
TERMS_LOOKS="
1E    fg=39 bg=49 bold
1F    fg=39 bg=49 bold
4F    fg=39 bg=49 bold
bar   fg=39 bg=49 reverse
E0    fg=39 bg=49
30    fg=39 bg=49
0E    fg=39 bg=49 bold
0F    fg=39 bg=49 bold
0A    fg=39 bg=49 bold
2F    fg=39 bg=49 bold
"
terms_journey "$1"
