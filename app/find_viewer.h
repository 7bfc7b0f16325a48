#pragma once
// Finding a word in the issue the viewer shows. The word is kept for the whole run,
// so the next viewer finds it again with the same keys; once a match is found, every
// match of the word on the page is marked in the menus' bar colours.
//
// The find moves have the viewer's move form: they take the first line and the line
// count and give the new first line.
#include <cstdint>
#include <string>

#include "app/find.h"

namespace app {

extern std::string FINDWORD;  // the word searched last; empty before the first search

// The mark the next viewer opens with (a line found by the search across the issues);
// without one it opens unmarked.
void MARKFOUNDLINE(uint16_t line, uint8_t column, uint8_t length);
void VIEWERFINDSTART();
// After every page drawn: the marks, and a note on row 25 kept for one key.
void VIEWERPAGEDRAWN(uint16_t first);

// The move for a viewer key, or nullptr for a key that is not a find key:
// "/" asks for a word; F3 finds the next match (asks when there is no word yet);
// "n" the next, "N" and Shift-F3 the previous.
using VIEWERMOVE = uint16_t (*)(uint16_t first, uint16_t total);
VIEWERMOVE VIEWERFINDKEY(uint16_t key);

// The page's shift that shows in full the marked match when it lies on the page from
// `first` past the right edge; PAGESHIFT when there is no such match.
uint8_t SHIFTSHOWINGMARK(uint16_t first);

// The line of the next (or previous) match after (before) `top` among lines 1 to
// `total` of the line store, going round past the end (start); 0 when there is none.
// `wrapped` tells whether it went round; `column` is the match's offset in the line.
uint16_t FINDLINE(const FINDPATTERN& pattern, uint16_t top, uint16_t total, bool forward, bool& wrapped,
                  size_t& column);

void resetViewerFind();

}  // namespace app
