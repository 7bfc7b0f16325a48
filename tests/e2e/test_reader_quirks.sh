#!/usr/bin/env bash
# What terminals and copied disks bring: rxvt-unicode's motion reports, which carry
# the code of the last button pressed with no button down, only move the pointer; a
# press for a button whose release never came is a new press; an issue file copied in
# lower case is found all the same.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"

MENU_HEADER="                            Quillory Selection Menu"
ARTICLE_FOOTER="                     Select article/review you want to view"

dir="$(reader_issues)"
mv "$dir/QEX-3.TXT" "$dir/qex-3.txt"
e2e_start -d "$dir" -- "$1"
e2e_wait_for "Press any key when ready"
e2e_wait_flag mouse_any_flag 1
e2e_keys Space
e2e_wait_row 1 "$MENU_HEADER"

e2e_note "after a right click, motion coded as the right button does not leave the list"
e2e_keys Enter
e2e_wait_row 25 "$ARTICLE_FOOTER"
reader_press 2 60 14 0.3
e2e_wait_row 1 "$MENU_HEADER"
reader_wait_bar 6 " Quillory #1"
for row in 14 12 10 8 7 6; do
    e2e_mouse 34 50 "$row" M
    sleep 0.03
done
reader_still 0.4 1 6 25

e2e_note "after a left click, motion coded as the left button over the bar does not open it"
reader_press 0 50 8 0.05
reader_wait_bar 8 " Quillory #3"
for column in 51 52 53 54; do
    e2e_mouse 32 "$column" 8 M
    sleep 0.03
done
reader_still 0.4 1 8 25

e2e_note "the lower-case qex-3.txt is issue 3"
e2e_keys Enter
e2e_wait_row 25 "$ARTICLE_FOOTER"
e2e_wait_row 1 "                                  Quillory #3"
e2e_wait_for " Editors Small Enough for a Boot Disk "

e2e_note "right presses whose releases never come: each next press is a new one"
# qterminal's own context menu keeps the right button's release.
e2e_keys Enter
reader_wait_page 3 "  ~ Editors Small Enough for a Boot Disk"
e2e_mouse 2 60 14 M
e2e_wait_row 25 "$ARTICLE_FOOTER"
reader_still 0.4 1 25
e2e_mouse 2 60 14 M
e2e_wait_row 1 "$MENU_HEADER"
reader_still 0.4 1 25
e2e_mouse 2 60 14 M
reader_finish
