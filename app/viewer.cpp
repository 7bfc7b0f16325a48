// The article viewer: a frame of double top and bottom lines over single sides, 21
// rows of the line store from the first line, and a loop that moves the first line
// by the key table until Esc or the right button.
//
// The page is the only thing redrawn while the viewer runs, with the top line of the
// frame that says how far the page stands sideways; the rest of the frame, the help
// line and the two arrows in column 79 are drawn once. Right and Left move the page
// sideways only in an issue with a line longer than the page shows, so an issue whose
// lines all fit takes the keys as it always did. The first line is a word and moves
// by word arithmetic; rows are looked up in wider arithmetic, so a first line near
// the top of the word range shows blank rows instead of wrapping round to line 1.
#include "app/viewer.h"

#include <algorithm>
#include <string>

#include "app/find_viewer.h"
#include "app/issue_format.h"
#include "app/places.h"
#include "app/speech.h"
#include "app/state.h"
#include "app/viewer_layout.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "screen/text.h"
#include "util/heap_strings.h"
#include "util/strings.h"

namespace app {

uint8_t PAGESHIFT = 0;

namespace {

constexpr uint8_t ARROWCOLUMN = 79;
constexpr uint8_t UPARROWROW = 2;
constexpr uint8_t DOWNARROWROW = 24;
constexpr uint16_t ARROWSTEPMS = 75;
constexpr char PATTERN = '\xB0';

const char* const MOUSEHELP = " Use keypad/mouse points to scroll - Esc/right mouse button to exit ";
const char* const KEYSHELP = " Use keypad to scroll - Esc to exit ";

constexpr size_t SHOWNTEXT = PAGEWIDTH - LEADINGBLANKS;  // of an issue line, on the page

// The farthest the page goes sideways: the step that shows the longest line's end; 0
// while every line fits.
uint8_t LASTSHIFT = 0;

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
    int8_t sideways = 0;  // +1 Right, -1 Left: taken only while a line is wider than the page
};

// Every key word the viewer accepts; the poll drops all others.
constexpr KeyMove KEYTABLE[] = {
    {input::KEY_DOWN, lineDown, false},    {input::KEY_UP, lineUp, false},
    {input::KEY_HOME, firstPage, false},   {input::KEY_END, lastPage, false},
    {input::KEY_PGUP, pageUp, false},      {input::KEY_PGDN, pageDown, false},
    {input::KEY_CTRL_PGUP, firstPage, false}, {input::KEY_CTRL_PGDN, lastPage, false},
    {input::KEY_ESC, stay, true},
    {input::MOUSERT, stay, true},
    {input::KEY_RIGHT, stay, false, +1},   {input::KEY_LEFT, stay, false, -1},
};

// The find keys move the page to the line found (app/find_viewer).
KeyMove FINDMOVE = {0, stay, false};

const KeyMove* accepted(uint16_t key) {
    for (const KeyMove& entry : KEYTABLE) {
        if (entry.key == key && (entry.sideways == 0 || LASTSHIFT > 0)) return &entry;
    }
    if (const VIEWERMOVE find = VIEWERFINDKEY(key)) {
        FINDMOVE = {key, find, false};
        return &FINDMOVE;
    }
    return nullptr;
}

// The stored line from the page's shift on, behind its leading blanks.
std::string pageRow(uint32_t line) {
    std::string text;
    if (line >= 1 && line <= TOTALLINES) text = util::STRINGFROMHEAP(S[line]);
    if (PAGESHIFT > 0 && text.size() > LEADINGBLANKS) {
        text.erase(LEADINGBLANKS, std::min<size_t>(PAGESHIFT, text.size() - LEADINGBLANKS));
    }
    if (text.size() > PAGEWIDTH) text.resize(PAGEWIDTH);
    return util::PADCH(text, ' ', PAGEWIDTH);
}

uint8_t lastShift() {
    size_t longest = 0;
    for (uint32_t line = 1; line <= TOTALLINES; ++line) {
        const util::HEAPSTRING ref = S[line];
        if (ref != nullptr && ref[0] > LEADINGBLANKS) longest = std::max<size_t>(longest, ref[0] - LEADINGBLANKS);
    }
    if (longest <= SHOWNTEXT) return 0;
    return static_cast<uint8_t>((longest - SHOWNTEXT + SIDESTEP - 1) / SIDESTEP * SIDESTEP);
}

// Right shows first a marked match that lies past the right edge, then goes on by steps.
uint8_t shiftAfter(const KeyMove& entry, uint16_t first) {
    if (entry.sideways < 0) return PAGESHIFT > SIDESTEP ? static_cast<uint8_t>(PAGESHIFT - SIDESTEP) : 0;
    if (entry.sideways == 0) return PAGESHIFT;
    const uint8_t toMark = SHIFTSHOWINGMARK(first);
    if (toMark > PAGESHIFT) return toMark;
    return static_cast<uint8_t>(std::min<int>(PAGESHIFT + SIDESTEP, LASTSHIFT));
}

// The frame's top line, with where the page stands once it is not at column 1.
void drawTopLine() {
    std::string line = screen::REPLICATE(PAGEWIDTH, '\xCD');
    if (PAGESHIFT > 0) {
        const std::string label = " \x10" "col " + std::to_string(PAGESHIFT + 1) + " ";
        line.replace(line.size() - 1 - label.size(), label.size(), label);
    }
    screen::WRITEAT(3, 2, screen::YELLOW, screen::BLUE, line);
}

void drawPage(uint16_t first) {
    drawTopLine();
    for (uint16_t row = 0; row < PAGEROWS; ++row) {
        screen::WRITEAT(PAGELEFT, static_cast<uint8_t>(PAGETOP + row), screen::WHITE, screen::BLUE,
                        pageRow(uint32_t{first} + row));
    }
    VIEWERPAGEDRAWN(first);
    tellViewer(first);
    tellTopLine(first);
}

// The issue, and the article when one was chosen from the menu.
std::string viewerName() {
    std::string name = "Quillory #" + FILETOREAD;
    if (TOTALPICKS > 0 && CHOICE >= 1 && CHOICE <= TOTALPICKS) name += ", " + util::TRIM((*TITLEARRAY)[CHOICE].str());
    return name;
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
    PAGESHIFT = 0;
    LASTSHIFT = lastShift();
    tellScreenName(viewerName(), true);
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
        PAGESHIFT = shiftAfter(entry, first);
        drawPage(first);
        if (entry.ends) break;
    }
    // A button still down would act again on the screen that follows.
    if (input::MOUSEPRESSED()) input::DELAY(200);
    screen::FILLSCREEN(1, 1, 80, 25, screen::BLACK, screen::CYAN, PATTERN);
}

}  // namespace app
