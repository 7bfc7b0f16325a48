#!/usr/bin/env bash
# A click means one thing whatever its length: in the issue menu (a list with a scroll
# bar) and the article menu (one without), a click of 0.05, 0.12, 0.2 or 0.4 s on an
# entry away from the bar only moves the bar, the same click on the bar opens it, a
# double click opens any entry, and a press held still for 0.6 s opens it.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/reader_lib.sh"

MENU_HEADER="                            Quillory Selection Menu"
ARTICLE_FOOTER="                     Select article/review you want to view"

# Clicks land right of the entries' texts, so the pointer does not hide them.
ISSUE_COLUMN=50 TITLE_COLUMN=60
double_click() { reader_press 0 "$1" "$2" 0.08; sleep 0.12; reader_press 0 "$1" "$2" 0.08; }
back_to_issue_menu() {
    reader_right_click 60 14
    e2e_wait_row 25 "$ARTICLE_FOOTER"
    reader_right_click 60 14
    e2e_wait_row 1 "$MENU_HEADER"
}

e2e_start -d "$(reader_issues)" -- "$1"
e2e_wait_for "Press any key when ready"
e2e_wait_flag mouse_any_flag 1
e2e_keys Space
e2e_wait_row 1 "$MENU_HEADER"
reader_wait_bar 6 " Quillory #1"

for length in 0.05 0.12 0.2 0.4; do
    e2e_note "$length s: away from the bar it moves the bar, on the bar it opens"
    reader_press 0 "$ISSUE_COLUMN" 7 "$length"
    reader_wait_bar 7 " Quillory #2"
    reader_still 0.7 1 7 25
    reader_press 0 "$ISSUE_COLUMN" 6 "$length"
    reader_wait_bar 6 " Quillory #1"
    reader_still 0.7 1 6 25
    reader_press 0 "$ISSUE_COLUMN" 6 "$length"
    e2e_wait_row 25 "$ARTICLE_FOOTER"
    reader_wait_bar 4 " From the Editor's Desk"

    reader_press 0 "$TITLE_COLUMN" 5 "$length"
    reader_wait_bar 5 " Ten Rules for a Happy Message Base"
    reader_still 0.7 1 5 25
    reader_press 0 "$TITLE_COLUMN" 5 "$length"
    reader_wait_page 3 "  ~ Ten Rules for a Happy Message Base"
    back_to_issue_menu
    reader_wait_bar 6 " Quillory #1"
done

e2e_note "a double click opens the entry it is on, in both menus"
double_click "$ISSUE_COLUMN" 7
e2e_wait_row 1 "                                  Quillory #2"
e2e_wait_row 25 "$ARTICLE_FOOTER"
reader_right_click 60 14
e2e_wait_row 1 "$MENU_HEADER"
double_click "$ISSUE_COLUMN" 6
e2e_wait_row 1 "                                  Quillory #1"
double_click "$TITLE_COLUMN" 6
reader_wait_page 3 '  ^ Review: "The Patient Modem" by H. L. Corwin'
back_to_issue_menu

e2e_note "a press held still for 0.6 s opens the entry, in both menus"
reader_press 0 "$ISSUE_COLUMN" 8 0.6
e2e_wait_row 1 "                                  Quillory #3"
e2e_wait_row 25 "$ARTICLE_FOOTER"
reader_press 0 "$TITLE_COLUMN" 5 0.6
reader_wait_page 3 "  ~ Results of the Great Keyboard Survey"
back_to_issue_menu
e2e_keys Escape
reader_finish
