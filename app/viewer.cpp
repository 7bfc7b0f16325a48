// The article viewer: a frame of double top and bottom lines over single sides, 21
// rows of the line store from the first line, and a loop that moves the first line
// by the key table until Esc or the right button.
//
// The page is the only thing redrawn while the viewer runs; the frame, the help line
// and the two arrows in column 79 are drawn once. The first line is a word and moves
// by word arithmetic; rows are looked up in wider arithmetic, so a first line near
// the top of the word range shows blank rows instead of wrapping round to line 1.
#include "app/viewer.h"

#include <string>

#include "app/find_viewer.h"
#include "app/places.h"
#include "app/state.h"
#include "app/viewer_layout.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "screen/text.h"
#include "util/heap_strings.h"
#include "util/strings.h"

namespace app {
namespace {

constexpr uint8_t ARROWCOLUMN = 79;
constexpr uint8_t UPARROWROW = 2;
constexpr uint8_t DOWNARROWROW = 24;
constexpr uint16_t ARROWSTEPMS = 75;
constexpr char PATTERN = '\xB0';

const char* const MOUSEHELP = " Use keypad/mouse points to scroll - Esc/right mouse button to exit ";
const char* const KEYSHELP = " Use keypad to scroll - Esc to exit ";

// Going down never leaves a page that ends past line T once the issue is longer than
// a page; going up never looks at T.
uint16_t forward(uint16_t first, uint16_t total, uint16_t lines) {
    if (total <= PAGEROWS) return first;
    first = static_cast<uint16_t>(first + lines);
    if (static_cast<uint16_t>(first + PAGEROWS - 1) > total) first = static_cast<uint16_t>(total - (PAGEROWS - 1));
    return first;
}

uint16_t lineUp(uint16_t first, uint16_t) { return first > 1 ? static_cast<uint16_t>(first - 1) : first; }
uint16_t lineDown(uint16_t first, uint16_t total) { return forward(first, total, 1); }
uint16_t pageUp(uint16_t first, uint16_t) { return first > PAGEROWS ? static_cast<uint16_t>(first - PAGEROWS) : 1; }
uint16_t pageDown(uint16_t first, uint16_t total) { return forward(first, total, PAGEROWS); }
uint16_t firstPage(uint16_t, uint16_t) { return 1; }
uint16_t lastPage(uint16_t first, uint16_t total) {
    return total > PAGEROWS ? static_cast<uint16_t>(total - (PAGEROWS - 1)) : first;
}
uint16_t stay(uint16_t first, uint16_t) { return first; }

struct KeyMove {
    uint16_t key;
    uint16_t (*move)(uint16_t first, uint16_t total);
    bool ends;  // the viewer ends after the page is drawn once more
};

// Every key word the viewer accepts; the poll drops all others.
constexpr KeyMove KEYTABLE[] = {
    {input::KEY_DOWN, lineDown, false},    {input::KEY_UP, lineUp, false},
    {input::KEY_HOME, firstPage, false},   {input::KEY_END, lastPage, false},
    {input::KEY_PGUP, pageUp, false},      {input::KEY_PGDN, pageDown, false},
    {input::KEY_CTRL_PGUP, firstPage, false}, {input::KEY_CTRL_PGDN, lastPage, false},
    {input::KEY_ESC, stay, true},
    {input::MOUSERT, stay, true},
};

// The find keys move the page to the line found (app/find_viewer).
KeyMove FINDMOVE = {0, stay, false};

const KeyMove* accepted(uint16_t key) {
    for (const KeyMove& entry : KEYTABLE) {
        if (entry.key == key) return &entry;
    }
    if (const VIEWERMOVE find = VIEWERFINDKEY(key)) {
        FINDMOVE = {key, find, false};
        return &FINDMOVE;
    }
    return nullptr;
}

std::string pageRow(uint32_t line) {
    std::string text;
    if (line >= 1 && line <= TOTALLINES) text = util::STRINGFROMHEAP(S[line]);
    if (text.size() > PAGEWIDTH) text.resize(PAGEWIDTH);
    return util::PADCH(text, ' ', PAGEWIDTH);
}

void drawPage(uint16_t first) {
    for (uint16_t row = 0; row < PAGEROWS; ++row) {
        screen::WRITEAT(PAGELEFT, static_cast<uint8_t>(PAGETOP + row), screen::WHITE, screen::BLUE,
                        pageRow(uint32_t{first} + row));
    }
    VIEWERPAGEDRAWN(first);
    tellViewer(first);
}

void drawFrame() {
    screen::WRITEAT(1, 1, screen::WHITE, screen::RED, util::CENTER("Quillory #" + FILETOREAD, 80));
    screen::FBOX(2, 2, 79, 24, screen::YELLOW, screen::BLUE, 1);
    const std::string doubleLine = screen::REPLICATE(PAGEWIDTH, '\xCD');
    screen::WRITEAT(2, 2, screen::YELLOW, screen::BLUE, "\xD5" + doubleLine + "\xB8");
    screen::WRITEAT(2, 24, screen::YELLOW, screen::BLUE, "\xD4" + doubleLine + "\xBE");
    // The whole row takes the help line's colours, so nothing of a longer footer
    // from the screen before stays beside it.
    const uint8_t helpBackground = input::MOUSEINSTALLED ? screen::YELLOW : screen::LIGHTGREEN;
    screen::CLEARTEXT(1, 25, 80, 25, screen::BLACK, helpBackground);
    screen::WRITECENTER(25, screen::BLACK, helpBackground, input::MOUSEINSTALLED ? MOUSEHELP : KEYSHELP);
}

void drawArrows() {
    screen::WRITEAT(ARROWCOLUMN, UPARROWROW, screen::YELLOW, screen::BLUE, "\x18");
    screen::WRITEAT(ARROWCOLUMN, DOWNARROWROW, screen::YELLOW, screen::BLUE, "\x19");
}

bool pointerOn(uint8_t column, uint8_t row) {
    return input::MOUSEWHEREX() == column && input::MOUSEWHEREY() == row;
}

// The left button on an arrow is that arrow's key, again at every poll while it is
// held, each step after a short pause so the page scrolls at a readable pace.
uint16_t arrowKey(uint16_t key) {
    if (key != input::MOUSELFT) return key;
    if (pointerOn(ARROWCOLUMN, UPARROWROW)) {
        key = input::KEY_UP;
        input::DELAY(ARROWSTEPMS);
    } else if (pointerOn(ARROWCOLUMN, DOWNARROWROW)) {
        key = input::KEY_DOWN;
        input::DELAY(ARROWSTEPMS);
    }
    return key;
}

const KeyMove& nextAcceptedKey() {
    for (;;) {
        uint16_t key = input::NOKEY;
        if (input::KEYPRESSED()) {
            key = input::READKEYWORD();
        } else if (input::MOUSEPRESSED()) {
            key = input::MOUSEKEYWORD();
        }
        if (const KeyMove* entry = accepted(arrowKey(key))) return *entry;
    }
}

}  // namespace

uint16_t walkedFirstLine(uint16_t first, uint16_t line) {
    if (line <= first) return line >= 1 ? line : first;
    // A line past the last page is the last page, as Ctrl-PgDn shows it; the stepping
    // would wrap round the word's end there.
    const uint16_t last = lastPage(first, TOTALLINES);
    if (TOTALLINES > PAGEROWS && line >= last) return last;
    return forward(first, TOTALLINES, static_cast<uint16_t>(line - first));
}

void DISPLAYPICK() {
    drawFrame();
    VIEWERFINDSTART();
    uint16_t first = STARTLINE;
    drawPage(first);
    if (input::MOUSEINSTALLED) drawArrows();
    input::WAITFORBUTTONRELEASE = false;
    // The click that opened the viewer is not one of its own, however long it is held.
    input::ignoreHeldButtons();
    for (;;) {
        input::SHOWMOUSE();
        const KeyMove& entry = nextAcceptedKey();
        input::HIDEMOUSE();
        first = entry.move(first, TOTALLINES);
        drawPage(first);
        if (entry.ends) break;
    }
    // A button still down would act again on the screen that follows.
    if (input::MOUSEPRESSED()) input::DELAY(200);
    screen::FILLSCREEN(1, 1, 80, 25, screen::BLACK, screen::CYAN, PATTERN);
}

}  // namespace app
