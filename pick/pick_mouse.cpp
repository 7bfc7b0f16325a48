// The list with a mouse: a scroll bar on the right frame column when not every item
// fits (arrows at its ends, a slider between), the pointer kept inside the list, clicks
// that move the bar or pick the item under it, and everything given back at the end.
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

// A click on the list's cells: the current item is picked, another one gets the bar
// (the page stays). The last column of a list three or more wide does not count.
void clickOnItem(int column, int row) {
    auto& l = LIST;
    if (row < l.YL || row > l.YH || column < l.XL || l.itemWidth <= 0) return;
    const int x = column - l.XL + 1, y = row - l.YL + 1;
    if ((x - 1) % l.itemWidth > std::max(l.itemWidth - 2, 1)) return;
    if ((x - 1) / l.itemWidth + 1 > std::max<int>(PICKMATRIX, 1) || y > l.h) return;
    const int item = l.F + y - 1;
    if (item > l.n) return;
    if (item == l.C) {
        PICKCMDNUM = PKSSELECT;
        return;
    }
    l.ITEMS(static_cast<uint16_t>(item));
    l.R = y;
    l.C = item;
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
    // Paces a held button, about ten steps a second. Keys are never held back, and a
    // list nobody touches waits for input instead of waking every pause.
    if (input::MOUSEPRESSED() && !input::keyWaiting()) input::DELAY(SLIDERPAUSEMS);
}

void mouseClick() {
    if (!input::MOUSEKEYWORDINSIDE) return;
    const int column = input::MOUSEKEYWORDX + input::MOUSEXLO;
    const int row = input::MOUSEKEYWORDY + input::MOUSEYLO;
    if (LIST.scrollBar && column == LIST.XH1) clickOnScrollBar(row);
    else clickOnItem(column, row);
}

void restoreMouse(const MOUSESAVE& saved) {
    int column = 0, row = 0;
    mouseScreenCell(column, row);
    input::MOUSEWINDOW(saved.left, saved.top, saved.right, saved.bottom);
    placeMouse(column, row, (input::MOUSEXLO + input::MOUSEXHI) / 2, (input::MOUSEYLO + input::MOUSEYHI) / 2);
    input::WAITFORBUTTONRELEASE = saved.waitForRelease;
}

}  // namespace pick
