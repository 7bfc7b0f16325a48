// Framed windows: a record built once, displayed over the screen (the cells it covers
// and the text window, attribute and cursor in force are saved first), erased (all of
// it put back) and disposed of. Displayed windows are a stack; its top is
// CURRENTWINDOW.
//
// Invariants: every block here (records, COVERS, stack nodes) comes from the checked
// allocation, so running short gives false, never an exit; blocks have no alignment,
// so a record is copied in and out as bytes (heaprecord); a window is on the stack
// exactly while its ACTIVE is true, and CURRENTWINDOW is the window of the top node.
#include "screen/windows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/video.h"
#include "screen/heap_record.h"
#include "screen/text.h"
#include "screen/text_cells.h"
#include "util/heap_strings.h"

namespace screen {

namespace {

// Double horizontal lines, single vertical lines, in FRAMECHARTYPE order.
constexpr FRAMEARRAY DEFAULT_FRAME = {'\xD5', '\xD4', '\xB8', '\xBE', '\xCD', '\xB3'};
constexpr FRAMEARRAY NO_FRAME = {' ', ' ', ' ', ' ', ' ', ' '};

constexpr uint16_t DEFAULT_EXPLODEDELAY = 15;

struct WINDOWSTACKREC {
    WINDOWPTR WINDOW;
    void* NEXT;  // the node below, a heap block
};

void* WINDOWSTACK = nullptr;  // top node

void copyFrame(FRAMEARRAY& to, const FRAMEARRAY& from) { std::memcpy(to, from, sizeof(FRAMEARRAY)); }

WINDOWREC loadWindow(WINDOWPTR window) { return heaprecord::load<WINDOWREC>(window); }

int span(uint8_t low, uint8_t high) { return high >= low ? high - low + 1 : 0; }

}  // namespace

FRAMEARRAY FRAMECHARS = {'\xD5', '\xD4', '\xB8', '\xBE', '\xCD', '\xB3'};
WINDOWPTR CURRENTWINDOW = nullptr;
bool EXPLODE = false;
bool SHADOW = false;
bool MAPCOLORS = true;
bool SOUNDFLAGW = true;
uint16_t EXPLODEDELAY = DEFAULT_EXPLODEDELAY;

namespace {

// An interior reaching past the screen cannot become the text window, so CLRSCR would
// clear the text window in force before: only the interior's cells on the screen go.
void clearInterior(const WINDOWREC& w) {
    if (w.XL >= 1 && w.YL >= 1 && w.XH <= SCREENWIDTH && w.YH <= SCREENHEIGHT) {
        CLRSCR();
        return;
    }
    for (int row = std::max<int>(w.YL, 1); row <= std::min<int>(w.YH, host::SCREEN_ROWS); ++row) {
        for (int column = std::max<int>(w.XL, 1); column <= std::min<int>(w.XH, host::SCREEN_COLUMNS); ++column) {
            cells::putCell(cells::indexOf(column, row), static_cast<uint8_t>(TEXTCHAR), TEXTATTR);
        }
    }
}

// Fills in a record for the rectangle; false when the interior would be empty.
bool describeWindow(WINDOWREC& w, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, bool framed,
                    bool clear, bool save, uint8_t windowAttr, uint8_t frameAttr, uint8_t headerAttr) {
    w.DRAW.SHADOWED = false;
    w.DRAW.WATTR = MAPCOLOR(windowAttr);
    w.DRAW.HATTR = MAPCOLOR(headerAttr);
    if (span(left, right) <= 2 || span(top, bottom) <= 2) framed = false;
    if (framed) {
        w.XL = uint8_t(left + 1);
        w.YL = uint8_t(top + 1);
        w.XH = uint8_t(right - 1);
        w.YH = uint8_t(bottom - 1);
        copyFrame(w.FRAME, FRAMECHARS);
        w.DRAW.FATTR = MAPCOLOR(frameAttr);
    } else {
        w.XL = left;
        w.YL = top;
        w.XH = right;
        w.YH = bottom;
        copyFrame(w.FRAME, NO_FRAME);
        w.DRAW.FATTR = w.DRAW.WATTR;
    }
    copyFrame(w.UFRAME, w.FRAME);
    w.UFATTR = w.DRAW.FATTR;
    w.UHATTR = w.DRAW.HATTR;
    w.FRAMEDIFF = false;
    w.DRAW.XL1 = left;
    w.DRAW.YL1 = top;
    w.DRAW.XH1 = right;
    w.DRAW.YH1 = bottom;
    if (w.XL > w.XH || w.YL > w.YH) return false;
    w.DRAW.FRAMED = framed;
    w.CLEAR = clear;
    w.SAVE = save;
    w.ACTIVE = false;
    w.DISPLAYEDONCE = false;
    w.DRAW.EXPLODING = false;
    w.DRAW.EXPLODELAY = DEFAULT_EXPLODEDELAY;
    w.DRAW.NOISY = true;
    w.CURRENT.CS = CURSORSTARTLINE();
    w.CURRENT.CE = CURSORENDLINE();
    w.CURRENT.CX = w.XL;
    w.CURRENT.CY = w.YL;
    return true;
}

bool pushWindow(WINDOWPTR window) {
    void* node = nullptr;
    if (!util::GETMEMCHECK(node, sizeof(WINDOWSTACKREC))) return false;
    heaprecord::store(node, WINDOWSTACKREC{window, WINDOWSTACK});
    WINDOWSTACK = node;
    return true;
}

void popWindow() {
    void* node = WINDOWSTACK;
    WINDOWSTACK = heaprecord::load<WINDOWSTACKREC>(node).NEXT;
    util::FREEMEMCHECK(node, sizeof(WINDOWSTACKREC));
    CURRENTWINDOW = WINDOWSTACK == nullptr ? nullptr : heaprecord::load<WINDOWSTACKREC>(WINDOWSTACK).WINDOW;
}

SAVEREC presentState() {
    SAVEREC state{};
    state.WMIN = WINDMIN;
    state.WMAX = WINDMAX;
    state.CS = CURSORSTARTLINE();
    state.CE = CURSORENDLINE();
    state.CX = WHEREXABS();
    state.CY = WHEREYABS();
    state.ATTR = TEXTATTR;
    return state;
}

void restoreState(const SAVEREC& state) {
    TEXTATTR = state.ATTR;
    WINDMIN = state.WMIN;
    WINDMAX = state.WMAX;
    SETCURSORSIZE(state.CS, state.CE);
    GOTOXYABS(state.CX, state.CY);
}

// One row of a rectangle copy. The part of the row that lies off the screen is never
// addressed: saved as blanks, dropped on the way back.
void rowFromScreen(int firstCell, uint8_t* buffer, int count) {
    for (int i = 0; i < count; ++i) {
        if (cells::onScreen(firstCell + i)) {
            const int run = std::min(count - i, host::SCREEN_CELLS - (firstCell + i));
            MOVESCREEN(reinterpret_cast<const uint8_t*>(&host::video::cells[firstCell + i]), buffer + 2 * i,
                       uint16_t(run));
            i += run - 1;
        } else {
            buffer[2 * i] = ' ';
            buffer[2 * i + 1] = host::Cell{}.attr;
        }
    }
}

void rowToScreen(const uint8_t* buffer, int firstCell, int count) {
    const int first = std::max(firstCell, 0);
    const int last = std::min(firstCell + count, host::SCREEN_CELLS);
    if (first >= last) return;
    MOVESCREEN(buffer + 2 * (first - firstCell), reinterpret_cast<uint8_t*>(&host::video::cells[first]),
               uint16_t(last - first));
}

bool onScreenMemory(const uint8_t* p) {
    const auto at = reinterpret_cast<uintptr_t>(p);
    const auto base = reinterpret_cast<uintptr_t>(host::video::cells);
    return at >= base && at < base + sizeof host::video::cells && (at - base) % sizeof(host::Cell) == 0;
}

}  // namespace

bool MAKEWINDOW(WINDOWPTR& window, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, bool framed,
                bool clear, bool save, uint8_t windowAttr, uint8_t frameAttr, uint8_t headerAttr,
                std::string_view /*header: this system's windows carry none*/) {
    window = nullptr;
    void* block = nullptr;
    if (!util::GETMEMCHECK(block, sizeof(WINDOWREC))) return false;
    WINDOWREC w{};
    const size_t bytes = size_t(span(left, right)) * size_t(span(top, bottom)) * 2;
    w.DRAW.BUFSIZE = uint16_t(bytes);
    heaprecord::store(block, w);
    // A size the word cannot hold is a block that cannot be had.
    const bool fits = bytes <= UINT16_MAX;
    void* covers = nullptr;
    if (!fits || (bytes > 0 && !util::GETMEMCHECK(covers, bytes))) {
        DISPOSEWINDOW(block);
        return false;
    }
    w.DRAW.COVERS = static_cast<BUFP>(covers);
    const bool usable = describeWindow(w, left, top, right, bottom, framed, clear, save, windowAttr, frameAttr,
                                       headerAttr);
    heaprecord::store(block, w);
    if (!usable) {
        DISPOSEWINDOW(block);
        return false;
    }
    window = block;
    return true;
}

bool DISPLAYWINDOW(WINDOWPTR window) {
    if (window == nullptr) return false;
    WINDOWREC w = loadWindow(window);
    if (w.ACTIVE) return false;
    if (!pushWindow(window)) return false;
    w.PREVIOUS = presentState();
    HIDDENCURSOR();
    FRAMEARRAY saved;
    copyFrame(saved, FRAMECHARS);
    SAVEWINDOW(w.DRAW.XL1, w.DRAW.YL1, w.DRAW.XH1, w.DRAW.YH1, false, w.DRAW.COVERS);
    TEXTATTR = w.DRAW.WATTR;
    WINDOW(w.XL, w.YL, w.XH, w.YH);
    copyFrame(FRAMECHARS, w.FRAME);
    if (w.DRAW.FRAMED) FRAMEWINDOW(w.DRAW.XL1, w.DRAW.YL1, w.DRAW.XH1, w.DRAW.YH1, w.DRAW.FATTR, w.DRAW.HATTR, {});
    if (w.CLEAR) clearInterior(w);
    WINDOW(w.XL, w.YL, w.XH, w.YH);
    SETCURSORSIZE(w.CURRENT.CS, w.CURRENT.CE);
    GOTOXYABS(w.CURRENT.CX, w.CURRENT.CY);
    CURRENTWINDOW = window;
    w.ACTIVE = true;
    w.DISPLAYEDONCE = true;
    copyFrame(FRAMECHARS, saved);
    heaprecord::store(window, w);
    return true;
}

WINDOWPTR ERASETOPWINDOW() {
    if (CURRENTWINDOW == nullptr) return nullptr;
    WINDOWPTR window = CURRENTWINDOW;
    WINDOWREC w = loadWindow(window);
    w.CURRENT.CS = CURSORSTARTLINE();
    w.CURRENT.CE = CURSORENDLINE();
    // A cleared window that keeps nothing opens at its corner again next time.
    const bool fresh = w.CLEAR && !w.SAVE;
    w.CURRENT.CX = fresh ? w.XL : WHEREXABS();
    w.CURRENT.CY = fresh ? w.YL : WHEREYABS();
    HIDDENCURSOR();
    FRAMEARRAY saved;
    copyFrame(saved, FRAMECHARS);
    copyFrame(FRAMECHARS, w.FRAME);
    RESTOREWINDOW(w.DRAW.XL1, w.DRAW.YL1, w.DRAW.XH1, w.DRAW.YH1, false, w.DRAW.COVERS);
    restoreState(w.PREVIOUS);
    w.ACTIVE = false;
    heaprecord::store(window, w);
    popWindow();
    copyFrame(FRAMECHARS, saved);
    return window;
}

void DISPOSEWINDOW(WINDOWPTR window) {
    if (window == nullptr) return;
    WINDOWREC w = loadWindow(window);
    // Freeing a window that is still displayed would leave the stack pointing into
    // freed memory; it stays until it has been erased.
    if (w.ACTIVE) return;
    util::DISPOSESTRING(reinterpret_cast<uint8_t*>(w.HEADERP));
    void* holds = w.HOLDS;
    util::FREEMEMCHECK(holds, size_t(span(w.XL, w.XH)) * size_t(span(w.YL, w.YH)) * 2);
    void* shadows = w.DRAW.SHADOWS;
    util::FREEMEMCHECK(shadows, w.DRAW.SHADOWSIZE);
    void* covers = w.DRAW.COVERS;
    util::FREEMEMCHECK(covers, w.DRAW.BUFSIZE);
    util::FREEMEMCHECK(window, sizeof(WINDOWREC));
}

void FRAMEWINDOW(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t frameAttr,
                 uint8_t /*headerAttr*/, std::string_view /*header: none is ever drawn*/) {
    const std::string run(size_t(std::max(span(left, right) - 2, 0)), FRAMECHARS[HORIZ]);
    FASTWRITE(FRAMECHARS[ULEFT] + run + FRAMECHARS[URIGHT], top, left, frameAttr);
    const std::string side(1, FRAMECHARS[VERT]);
    for (int row = top + 1; row < bottom; ++row) {
        FASTWRITE(side, uint8_t(row), left, frameAttr);
        FASTWRITE(side, uint8_t(row), right, frameAttr);
    }
    FASTWRITE(FRAMECHARS[LLEFT] + run + FRAMECHARS[LRIGHT], bottom, left, frameAttr);
}

// Rows are addressed with the stride the frame and every other write use, so what is
// saved is exactly what a window drawn on that rectangle covers.
bool SAVEWINDOW(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, bool allocate, BUFP& buffer) {
    const int width = span(left, right);
    if (allocate) {
        void* block = nullptr;
        if (!util::GETMEMCHECK(block, size_t(width) * size_t(span(top, bottom)) * 2)) return false;
        buffer = static_cast<BUFP>(block);
    }
    if (buffer == nullptr) return false;
    for (int row = top; row <= bottom; ++row)
        rowFromScreen(cells::indexOf(left, row), buffer + 2 * (row - top) * width, width);
    return true;
}

void RESTOREWINDOW(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, bool deallocate, BUFP& buffer) {
    if (buffer == nullptr) return;
    const int width = span(left, right);
    for (int row = top; row <= bottom; ++row)
        rowToScreen(buffer + 2 * (row - top) * width, cells::indexOf(left, row), width);
    if (deallocate) {
        void* block = buffer;
        util::FREEMEMCHECK(block, size_t(width) * size_t(span(top, bottom)) * 2);
        buffer = nullptr;
    }
}

void MOVESCREEN(const uint8_t* source, uint8_t* destination, uint16_t count) {
    if (!onScreenMemory(destination)) {
        std::memmove(destination, source, size_t(count) * sizeof(host::Cell));
        return;
    }
    // Stores into display memory go through the display, one cell at a time; a
    // source below an overlapping destination is copied from the end.
    const int first = int((destination - reinterpret_cast<uint8_t*>(host::video::cells)) / sizeof(host::Cell));
    const auto from = reinterpret_cast<uintptr_t>(source), to = reinterpret_cast<uintptr_t>(destination);
    const bool backwards = from < to && from + size_t(count) * sizeof(host::Cell) > to;
    for (int k = 0; k < count; ++k) {
        const int i = backwards ? count - 1 - k : k;
        cells::putCell(first + i, source[2 * i], source[2 * i + 1]);
    }
}

uint8_t MAPCOLOR(uint8_t attr) {
    if (!MAPCOLORS) return attr;
    // Grey shades of a display that has only off, normal and bright.
    static constexpr uint8_t MONO_SHADE[16] = {0, 1, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 15, 15};
    uint8_t f = attr & 0x0F, b = (attr >> 4) & 0x07;
    const bool high = (attr & 0x80) != 0;
    const bool colourCard = WHICHHERC == HERCINCOLOR;
    const bool greyMode = CURRENTMODE == BW40 || CURRENTMODE == BW80 || CURRENTMODE == MONO;
    if (!colourCard && greyMode) {
        f = MONO_SHADE[f];
        b = MONO_SHADE[b];
    }
    // Monochrome shows light on black or black on light, nothing between.
    if (CURRENTMODE == MONO && !colourCard && (f != 0 || b != 0)) {
        if (f == 0 || b == 7) {
            f = 0;
            b = 7;
        } else {
            b = 0;
        }
    }
    if (high) b |= 8;
    return uint8_t(b * 16 + f);
}

void resetWindows() {
    // The blocks belong to the heap, which is reset on its own; only the links go.
    WINDOWSTACK = nullptr;
    CURRENTWINDOW = nullptr;
    copyFrame(FRAMECHARS, DEFAULT_FRAME);
    EXPLODE = false;
    SHADOW = false;
    MAPCOLORS = true;
    SOUNDFLAGW = true;
    EXPLODEDELAY = DEFAULT_EXPLODEDELAY;
}

}  // namespace screen
