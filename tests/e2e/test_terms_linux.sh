#!/usr/bin/env bash
# The reader under the Linux console's terminal type: eight colours (bright
# foregrounds bold, bright backgrounds their dark twins), no mouse reports and no
# alternate screen; the keyboard does everything.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"
. "$(dirname "$0")/terms_lib.sh"

TERMS_TERM=linux
TERMS_ENV=""
TERMS_MOUSE=0
TERMS_ALTERNATE=0
TERMS_LOOKS="
1E    fg=33 bg=44 bold
1F    fg=37 bg=44 bold
4F    fg=37 bg=41 bold
bar   fg=37 bg=41 bold
E0    fg=30 bg=43
A0    fg=30 bg=42
30    fg=30 bg=46
0E    fg=33 bg=40 bold
0F    fg=37 bg=40 bold
0A    fg=32 bg=40 bold
2F    fg=37 bg=42 bold
"
# What the console itself sends: its own F1, and Home and End in the vt220 form.
TERMS_BYTES="
F1    1b 5b 5b 41
Home  1b 5b 31 7e
End   1b 5b 34 7e
"
terms_journey "$1"
