// The mouse as recorded state, not a queue of clicks: the driver's callback keeps the
// buttons down and the cell of the latest event, and every reader looks at that.
//
// Invariants:
// - MOUSEINSTALLED false makes every operation except INITIALIZEMOUSE and
//   READKEYORBUTTON a no-op, so callers never need a second test.
// - MOUSESTATUS is always 0 to 7; it indexes the button tables.
// - Positions are relative to the mouse window: absolute cell = relative + MOUSEXLO/YLO,
//   and lie inside it. The host's pointer is not confined, so a position beside the
//   window is held to its edge and MOUSELASTINSIDE says so.
// - MOUSESTATUS is the buttons down less MOUSEHELDOVER; a held-over button leaves
//   MOUSEHELDOVER when it is released.
// - The callback runs only from the host's input pump, in the main flow, so reading a
//   word together with its position needs no lock; the pump hands over one button
//   change at a time and the waits below never pump twice between two looks.
#include "input/mouse.h"

#include <algorithm>

#include "host/machine.h"
#include "host/mouse.h"
#include "host/video.h"
#include "input/keyboard.h"

namespace input {

const uint16_t MOUSEBUTTONWORDS[8] = {
    0xFFFF,  // no buttons: never returned, MOUSEKEYWORD waits for one
    MOUSELFT, MOUSERT, MOUSEBOTH, MOUSECTR, MOUSELFTCTR, MOUSERTCTR, MOUSETHREE,
};
const uint8_t MOUSEBUTTONCOUNT[8] = {0, 1, 1, 2, 1, 2, 2, 3};

bool MOUSEINSTALLED = false;
bool MOUSECURSORON = false;
bool MOUSEEVENTSON = false;
bool WAITFORBUTTONRELEASE = true;
volatile uint8_t MOUSESTATUS = NOBUTTON;
volatile uint8_t MOUSELASTX = 1, MOUSELASTY = 1;
uint8_t MOUSEKEYWORDX = 0, MOUSEKEYWORDY = 0;
uint8_t MOUSEXLO = 0, MOUSEYLO = 0, MOUSEXHI = 0, MOUSEYHI = 0;
bool MOUSELASTINSIDE = true, MOUSEKEYWORDINSIDE = true;
uint8_t MOUSEHELDOVER = NOBUTTON;

namespace {

constexpr int ROW_PIXELS = host::mouse::PIXELS_PER_CELL;

// The driver's columns are twice as wide on a 40-column screen.
int columnPixels() { return host::video::facts.columns >= 80 ? ROW_PIXELS : 2 * ROW_PIXELS; }

// The 1-based screen cell of a pixel position; 1 for a position of 0 or less.
int screenCell(int pixel, int cellPixels) { return std::max(pixel, 0) / cellPixels + 1; }

bool within(int cell, uint8_t low, uint8_t high) { return cell > low && cell <= high; }

// Relative to the window whose cells are low + 1 to high, held inside it.
uint8_t relativeCell(int cell, uint8_t low, uint8_t high) {
    const int held = high > low ? std::clamp(cell, low + 1, int{high}) : std::max(cell, low + 1);
    return static_cast<uint8_t>(held - low);
}

void recordPosition(int x, int y) {
    const int column = screenCell(x, columnPixels()), row = screenCell(y, ROW_PIXELS);
    MOUSELASTX = relativeCell(column, MOUSEXLO, MOUSEXHI);
    MOUSELASTY = relativeCell(row, MOUSEYLO, MOUSEYHI);
    MOUSELASTINSIDE = within(column, MOUSEXLO, MOUSEXHI) && within(row, MOUSEYLO, MOUSEYHI);
}

void recordDriverPosition() {
    int x = 0, y = 0;
    uint16_t buttons = 0;
    host::mouse::state(x, y, buttons);
    recordPosition(x, y);
}

}  // namespace

// Reports already queued are taken without waiting, one button change each; idling
// would pump twice and could skip a held state.
void AWAITMOUSE() {
    if (host::mouse::reportsPending()) host::pump();
    else host::idle();
}

void INITIALIZEMOUSE() {
    MOUSECURSORON = false;
    MOUSEINSTALLED = false;
    MOUSEEVENTSON = false;
    MOUSESTATUS = NOBUTTON;
    MOUSEHELDOVER = NOBUTTON;
    if (!host::mouse::present()) return;
    // The reset hides the cursor and drops the callback.
    MOUSEINSTALLED = host::mouse::resetDriver();
}

void ENABLEEVENTHANDLING() {
    if (!MOUSEINSTALLED || MOUSEEVENTSON) return;
    host::mouse::setHandler(ALLMOUSEEVENTS, MOUSEEVENTHANDLER);
    MOUSEEVENTSON = true;
}

void MOUSEEVENTHANDLER(uint16_t /*conditions*/, uint16_t buttons, int x, int y) {
    const auto down = static_cast<uint8_t>(buttons & ALL3BUTTONS);
    MOUSEHELDOVER &= down;
    MOUSESTATUS = static_cast<uint8_t>(down & ~MOUSEHELDOVER);
    recordPosition(x, y);
}

bool MOUSEPRESSED() { return MOUSEINSTALLED && MOUSEEVENTSON && MOUSESTATUS != NOBUTTON; }

uint16_t MOUSEKEYWORD() {
    if (!MOUSEINSTALLED || !MOUSEEVENTSON) return NOKEY;
    while (MOUSESTATUS == NOBUTTON) AWAITMOUSE();
    uint8_t seen = MOUSESTATUS;
    if (WAITFORBUTTONRELEASE) {
        // The answer is the biggest chord held before the buttons of the first one
        // all went up; a chord of equal size coming later does not replace it.
        uint8_t count = MOUSEBUTTONCOUNT[seen];
        for (uint8_t now = MOUSESTATUS; (now & seen) != 0; now = MOUSESTATUS) {
            if (MOUSEBUTTONCOUNT[now] > count) {
                seen = now;
                count = MOUSEBUTTONCOUNT[now];
            }
            AWAITMOUSE();
        }
    }
    MOUSEKEYWORDX = MOUSELASTX;
    MOUSEKEYWORDY = MOUSELASTY;
    MOUSEKEYWORDINSIDE = MOUSELASTINSIDE;
    return MOUSEBUTTONWORDS[seen];
}

uint16_t READKEYORBUTTON() {
    // KEYPRESSED gives the idle notification when nothing is waiting.
    for (;;) {
        if (KEYPRESSED()) return READKEYWORD();
        if (MOUSEPRESSED()) return MOUSEKEYWORD();
    }
}

void SHOWMOUSE() {
    if (MOUSECURSORON || !MOUSEINSTALLED) return;
    MOUSECURSORON = true;
    host::mouse::show();
}

void HIDEMOUSE() {
    if (!MOUSECURSORON) return;
    MOUSECURSORON = false;
    host::mouse::hide();
}

void MOUSEWINDOW(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    if (!MOUSEINSTALLED) return;
    const auto& facts = host::video::facts;
    if (left < 1 || left > right || right > facts.columns) return;
    if (top < 1 || top > bottom || bottom > facts.rows) return;
    MOUSEXLO = left - 1;
    MOUSEYLO = top - 1;
    MOUSEXHI = right;
    MOUSEYHI = bottom;
    const int width = columnPixels();
    host::mouse::setHorizontalLimits((left - 1) * width, (right - 1) * width);
    host::mouse::setVerticalLimits((top - 1) * ROW_PIXELS, (bottom - 1) * ROW_PIXELS);
}

void FULLMOUSEWINDOW() { MOUSEWINDOW(1, 1, host::video::facts.columns, host::video::facts.rows); }

uint8_t MOUSEWHEREX() {
    if (!MOUSEINSTALLED) return 0;
    recordDriverPosition();
    return MOUSELASTX;
}

uint8_t MOUSEWHEREY() {
    if (!MOUSEINSTALLED) return 0;
    recordDriverPosition();
    return MOUSELASTY;
}

void MOUSEGOTOXY(uint8_t column, uint8_t row) {
    if (!MOUSEINSTALLED) return;
    // Column or row 0 would lie left of or above the window: outside it, like the far side.
    if (column < 1 || row < 1) return;
    const int absColumn = column + MOUSEXLO, absRow = row + MOUSEYLO;
    if (absColumn > MOUSEXHI || absRow > MOUSEYHI) return;
    host::mouse::setPosition((absColumn - 1) * columnPixels(), (absRow - 1) * ROW_PIXELS);
    MOUSEWHEREX();
    MOUSEWHEREY();
}

void SOFTMOUSECURSOR(uint16_t screenMask, uint16_t cursorMask) {
    if (!MOUSEINSTALLED) return;
    host::mouse::setTextCursor(screenMask, cursorMask);
}

void ignoreHeldButtons() {
    if (!MOUSEINSTALLED || !MOUSEEVENTSON) return;
    int x = 0, y = 0;
    uint16_t buttons = 0;
    host::mouse::state(x, y, buttons);
    MOUSEHELDOVER = static_cast<uint8_t>(buttons & ALL3BUTTONS);
    MOUSESTATUS = NOBUTTON;
}

void resetMouse() {
    MOUSEINSTALLED = false;
    MOUSECURSORON = false;
    MOUSEEVENTSON = false;
    WAITFORBUTTONRELEASE = true;
    MOUSESTATUS = NOBUTTON;
    MOUSELASTX = 1;
    MOUSELASTY = 1;
    MOUSEKEYWORDX = 0;
    MOUSEKEYWORDY = 0;
    MOUSEXLO = MOUSEYLO = MOUSEXHI = MOUSEYHI = 0;
    MOUSELASTINSIDE = MOUSEKEYWORDINSIDE = true;
    MOUSEHELDOVER = NOBUTTON;
}

void startMouse() {
    INITIALIZEMOUSE();
    if (!MOUSEINSTALLED) return;
    FULLMOUSEWINDOW();
    // At the end the driver must stop calling into a program that is gone and take
    // its cursor off the screen.
    host::addExitStep(INITIALIZEMOUSE);
}

}  // namespace input
