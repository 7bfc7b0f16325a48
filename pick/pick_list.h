#pragma once
// The working state of the pick list that is running, shared by the sources of the
// list: window, command loop, layout rules, drawing, search and mouse.
//
// Everything a call of PICKWINDOW or PICKBAR must give back as it found it (the
// settings, the layout with its rules, the working state) fits in one PICKSTATE, so a
// hook that opens another list in the middle of a pass leaves this one intact.
// Letters are those of the list's own description: n items, h rows shown, F the item
// on the top row (1 to M), R the bar's row (1 to h), C = F + R - 1 the current item.
#include <cstdint>

#include "pick/pick_window.h"
#include "screen/windows.h"

namespace pick {

struct PICKLISTREC {
    screen::WINDOWPTR WINDOW = nullptr;
    uint8_t XL = 0, YL = 0, XH = 0, YH = 0;      // inside the frame
    uint8_t XL1 = 0, YL1 = 0, XH1 = 0, YH1 = 0;  // frame included
    bool FRAMED = false;
    char FRAMEHORIZ = ' ', FRAMEVERT = ' ';
    ITEMFUNC ITEMS = nullptr;
    PICKCOLORARRAY COLORS = {};
    int n = 0;
    int w = 0;          // list width
    int itemWidth = 0;  // w div PICKMATRIX
    int h = 0;
    int M = 1;
    int F = 1, R = 1, C = 1;
    bool wraps = false;
    bool scrollBar = false;
    bool moreOn = false;
    int moreLength = 0;  // 0, 5 or 14; kept when the scroll bar switches the indicator off
    int moreColumn = 0;
    // What the screen shows: the page's top item and the bar (0: nothing drawn yet).
    int drawnF = 0, drawnR = 0, drawnC = 0;
    // A left press on an item whose end is still to come (0: none), and whether that
    // item was under the bar when the press began.
    int pressItem = 0;
    bool pressOnBar = false;
    uint64_t pressMs = 0;
};

// A layout's rules: movement, positioning, and the scroll bar's slider.
struct LAYOUTRULES {
    void (*move)(uint8_t command);
    void (*position)(int item, int wantedFirst);
    int (*sliderRow)();
    void (*sliderJump)(int rowOffset);
};

extern const LAYOUTRULES VERTICALRULES;

extern PICKORIENTTYPE PICKORIENT;
extern const LAYOUTRULES* PICKRULES;  // nil until a layout is chosen
extern PICKLISTREC LIST;

struct PICKSTATE {
    uint16_t minRows, maxRows;
    uint8_t matrix;
    bool stick, more, alterPageRow;
    SRCHTYPE search;
    uint8_t searchStart;
    bool searchStat, hideCursor, mouseScroll, mousePage, mouseEnabled;
    PICKORIENTTYPE orient;
    const LAYOUTRULES* rules;
    PICKLISTREC list;
};

PICKSTATE savePickState();
void restorePickState(const PICKSTATE& state);

// Setting a list up in its window; false when no list can be shown there.
bool setUpList(screen::WINDOWPTR window, ITEMFUNC items, uint16_t count, const PICKCOLORARRAY& colors);
// Items a list of `count` needs rows for.
int itemRows(int count);

// Drawing.
void drawItem(int item, int row, bool current);
void drawPage();
void drawMore();
void eraseMore();

// Search, per list: whether the last command was a search step that found an item,
// the search string length on the screen (-1: none shown), the bookkeeping before a
// command is read and the search step.
extern bool LASTSEARCHFOUND;
extern int SHOWNSEARCHLENGTH;
void startSearch();
void showSearch();
void searchStep();

// Mouse, per list.
struct MOUSESAVE {
    bool prepared = false;
    int x = 0, y = 0;                                  // the pointer's screen cell
    uint8_t left = 0, top = 0, right = 0, bottom = 0;  // the mouse window
    bool waitForRelease = true;
};
MOUSESAVE prepareMouse();
void updateSlider();
void mouseClick();
// The end of a press on an item, once the bar shows where it went: true when the
// item is to be picked (a click on the bar, or a press held still for half a second).
bool pressPicks();
void restoreMouse(const MOUSESAVE& saved);

}  // namespace pick
