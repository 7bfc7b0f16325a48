#pragma once
// The reader's two menus: the issue menu over the 22 issues and the article menu over
// the titles of the loaded issue, both pick lists in the same colours.
#include <cstdint>
#include <string>

#include "pick/pick_window.h"

namespace app {

// Window inside, frame, header and search, the bar, and three slots no entry uses.
extern const pick::PICKCOLORARRAY PICKCOLORS1;

extern const char* const ARTICLEDESCRIPTION;  // under a "~" title
extern const char* const REVIEWDESCRIPTION;   // under a "^" title

// Item functions. Each call also lets mouse buttons act as soon as they go down.
std::string QEXPICKLIST(uint16_t item);
std::string TITLEPICKLIST(uint16_t item);

// Per-move hooks: the entry under the bar told to the page beside the screen, and for
// the article menu the entry's description on row 23.
void DUMMYPROMPT(uint16_t item);
void TITLEPROMPT(uint16_t item);

// The issue menu. Afterwards CHOICE is 0 when it was left, otherwise the issue
// chosen, and FILETOREAD that number as text.
void QEXPICK();
// The article menu over TOTALPICKS titles, opening on CHOICE. Afterwards STARTLINE is
// 0 when it was left, otherwise the line of the chosen title; CHOICE is the entry
// that was under the bar.
void TITLEPICK();

}  // namespace app
