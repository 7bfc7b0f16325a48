// The list with a mouse: a scroll bar on the right frame column when not every item
// fits (arrows at its ends, a slider between), the pointer kept inside the list, clicks
// that move the bar or pick the item under it, and everything given back at the end.
// A click on an item moves the bar there; a click on the bar (so also a double click)
// or a press held still for half a second picks it.
//
// Screen positions are the pointer's window-relative cells plus the mouse window's
// corner; they are taken whenever the mouse window may have changed. The pointer of
// a terminal is not really kept inside: a left press beside the mouse window is not
// moved onto the list, it does nothing.
#include <algorithm>
#include <string>

#include "input/keyboard.h"
#include "input/mouse.h"
#include "pick/pick_list.h"
#include "pick/pick_search.h"
#include "screen/text.h"

namespace pick {

namespace {

constexpr char UPMARK = '\x18';
constexpr char DOWNMARK = '\x19';
constexpr char SLIDER = '\xB2';
constexpr uint16_t SLIDERPAUSEMS = 100;
// Longer than any click people make, short enough to be the old press-and-hold pick.
constexpr uint16_t HOLDTOPICKMS = 500;

void writeFrameChar(char ch, int column, int row) {
    screen::FASTWRITE(std::string(1, ch), static_cast<uint8_t>(row), static_cast<uint8_t>(column),
                      LIST.COLORS[FRAMEATTR]);
}

bool insideMouseWindow(int column, int row) {
    return column > input::MOUSEXLO && column <= input::MOUSEXHI && row > input::MOUSEYLO &&
           row <= input::MOUSEYHI;
}

void mouseToScreenCell(int column, int row) {
    input::MOUSEGOTOXY(static_cast<uint8_t>(column - input::MOUSEXLO), static_cast<uint8_t>(row - input::MOUSEYLO));
}

// Back where it was if that is allowed now, else at the given cell.
void placeMouse(int column, int row, int otherColumn, int otherRow) {
    if (insideMouseWindow(column, row)) mouseToScreenCell(column, row);
    else mouseToScreenCell(otherColumn, otherRow);
}

void mouseScreenCell(int& column, int& row) {
    column = input::MOUSEWHEREX() + input::MOUSEXLO;
    row = input::MOUSEWHEREY() + input::MOUSEYLO;
}

void clickOnScrollBar(int row) {
    auto& l = LIST;
    if (row == l.YL1) {
        PICKRULES->move(PICKMOUSEPAGE ? PKSPGUP : PKSUP);
    } else if (row == l.YH1) {
        PICKRULES->move(PICKMOUSEPAGE ? PKSPGDN : PKSDOWN);
    } else {
        PICKRULES->sliderJump(std::clamp(row - l.YL, 0, l.h - 1));
        l.C = l.F + l.R - 1;
    }
}

// The item under a cell of the list, 0 for none. The last column of a list three or
// more wide does not count.
int itemAt(int column, int row) {
    const auto& l = LIST;
    if (row < l.YL || row > l.YH || column < l.XL || l.itemWidth <= 0) return 0;
    const int x = column - l.XL + 1, y = row - l.YL + 1;
    if ((x - 1) % l.itemWidth > std::max(l.itemWidth - 2, 1)) return 0;
    if ((x - 1) / l.itemWidth + 1 > std::max<int>(PICKMATRIX, 1) || y > l.h) return 0;
    const int item = l.F + y - 1;
    return item <= l.n ? item : 0;
}

// A press on an item gives it the bar at once (the page stays); what else it does is
// decided when it ends, so the same click does the same thing however long a hand
// holds it.
void pressOnItem(int column, int row) {
    auto& l = LIST;
    const int item = itemAt(column, row);
    if (item == 0) return;
    l.pressItem = item;
    l.pressOnBar = item == l.C;
    l.pressMs = input::NOWMS();
    if (item == l.C) return;
    l.ITEMS(static_cast<uint16_t>(item));
    l.R = item - l.F + 1;
    l.C = item;
}

int pointerItem() {
    if (!input::MOUSELASTINSIDE) return 0;
    return itemAt(input::MOUSELASTX + input::MOUSEXLO, input::MOUSELASTY + input::MOUSEYLO);
}

}  // namespace

void ENABLEPICKMOUSE() {
    if (!input::MOUSEINSTALLED) return;
    PICKKEYPTR = input::READKEYORBUTTON;
    input::ENABLEEVENTHANDLING();
    PICKMOUSEENABLED = true;
}

MOUSESAVE prepareMouse() {
    auto& l = LIST;
    MOUSESAVE saved;
    saved.prepared = true;
    mouseScreenCell(saved.x, saved.y);
    saved.left = static_cast<uint8_t>(input::MOUSEXLO + 1);
    saved.top = static_cast<uint8_t>(input::MOUSEYLO + 1);
    saved.right = input::MOUSEXHI;
    saved.bottom = input::MOUSEYHI;
    saved.waitForRelease = input::WAITFORBUTTONRELEASE;
    input::WAITFORBUTTONRELEASE = true;
    input::HIDEMOUSE();
    if (l.scrollBar) {
        input::MOUSEWINDOW(l.XL, l.YL1, l.XH1, l.YH1);
        writeFrameChar(UPMARK, l.XH1, l.YL1);
        writeFrameChar(DOWNMARK, l.XH1, l.YH1);
        l.moreOn = false;  // the scroll bar tells the same
        placeMouse(saved.x, saved.y, l.XL, l.YL1 + 1);
    } else {
        input::MOUSEWINDOW(l.XL, l.YL, l.XH, l.YH);
        placeMouse(saved.x, saved.y, l.XL, l.YL);
    }
    // The press that ended the screen before may not be over yet: it is not for this list.
    input::ignoreHeldButtons();
    return saved;
}

void updateSlider() {
    const auto& l = LIST;
    const int row = PICKRULES->sliderRow();
    if (row != PREVSLID) {
        if (PREVSLID != 0) writeFrameChar(l.FRAMEVERT, l.XH1, PREVSLID);
        writeFrameChar(SLIDER, l.XH1, row);
        PREVSLID = static_cast<uint8_t>(row);
    }
    // Paces a held button, about ten steps a second. Keys are never held back, a list
    // nobody touches waits for input instead of waking every pause, and a press on an
    // item is timed from when it came.
    if (input::MOUSEPRESSED() && !input::keyWaiting() && LIST.pressItem == 0) input::DELAY(SLIDERPAUSEMS);
}

void mouseClick() {
    if (!input::MOUSEKEYWORDINSIDE) return;
    const int column = input::MOUSEKEYWORDX + input::MOUSEXLO;
    const int row = input::MOUSEKEYWORDY + input::MOUSEYLO;
    if (LIST.scrollBar && column == LIST.XH1) clickOnScrollBar(row);
    else pressOnItem(column, row);
}

bool pressPicks() {
    auto& l = LIST;
    const int item = l.pressItem;
    l.pressItem = 0;
    if (item == 0) return false;
    const uint64_t heldEnough = l.pressMs + HOLDTOPICKMS;
    while ((input::MOUSESTATUS & input::LEFTBUTTON) != 0) {
        // Moved off the item: no longer a click or a still hold; the held button goes
        // on as the list's polls see it.
        if (pointerItem() != item) return false;
        if (input::NOWMS() >= heldEnough) return true;
        input::AWAITMOUSE();
    }
    return l.pressOnBar && pointerItem() == item;
}

void restoreMouse(const MOUSESAVE& saved) {
    int column = 0, row = 0;
    mouseScreenCell(column, row);
    input::MOUSEWINDOW(saved.left, saved.top, saved.right, saved.bottom);
    placeMouse(column, row, (input::MOUSEXLO + input::MOUSEXHI) / 2, (input::MOUSEYLO + input::MOUSEYHI) / 2);
    input::WAITFORBUTTONRELEASE = saved.waitForRelease;
}

}  // namespace pick
