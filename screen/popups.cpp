// Popups: a stack of at most ten saved rectangles. Opening one copies the cells it
// will cover and the cursor into heap blocks it owns, then draws the box; removing
// the newest copies them back and frees the blocks.
//
// Invariants: WIN[1..WINDOWCOUNTER] are live records, every other entry is null; a
// record is only ever read or written through heaprecord (heap blocks have no
// alignment); a record's saved cells hold exactly the cells of its COORD rectangle.
#include "screen/popups.h"

#include <cstddef>

#include "host/machine.h"
#include "screen/heap_record.h"
#include "screen/text.h"
#include "screen/text_cells.h"
#include "util/heap_strings.h"

namespace screen {

WINDOWIMAGE* WIN[MAX_WINDOWS + 1] = {};
uint8_t WINDOWCOUNTER = 0;
int W_ERROR = 0;

namespace {

enum : int { W_DONE = 0, W_TOO_MANY = 2, W_NO_MEMORY = 3 };

// One growth frame is shown for this long, so the largest popup the reader opens
// (36 frames) grows in about a third of a second.
constexpr uint32_t FRAME_PAUSE_MS = 8;

// The saved rectangle is kept in bytes, as COORD holds it; an empty or reversed
// rectangle has no cells.
int extent(uint8_t left, uint8_t right) { return right >= left ? right - left + 1 : 0; }

size_t savedBytes(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    return size_t(extent(left, right)) * size_t(extent(top, bottom)) * 2;
}

void releaseImage(WINDOWIMAGE* record) {
    const WINDOWIMAGE image = heaprecord::load<WINDOWIMAGE>(record);
    void* saved = image.SCREENPTR;
    util::FREEMEMCHECK(saved, savedBytes(image.COORD[0], image.COORD[1], image.COORD[2], image.COORD[3]));
    void* block = record;
    util::FREEMEMCHECK(block, sizeof(WINDOWIMAGE));
}

// All that opening does before it draws; true when the popup went on the stack. The
// record is sizeof(WINDOWIMAGE) bytes, the cell pointer being a machine pointer.
bool saveUnderPopup(int left, int top, int right, int bottom) {
    W_ERROR = W_DONE;
    if (WINDOWCOUNTER >= MAX_WINDOWS) {
        W_ERROR = W_TOO_MANY;
        return false;
    }
    void* record = nullptr;
    if (!util::GETMEMCHECK(record, sizeof(WINDOWIMAGE))) {
        W_ERROR = W_NO_MEMORY;
        return false;
    }
    WINDOWIMAGE image{};
    image.COORD[0] = uint8_t(left);
    image.COORD[1] = uint8_t(top);
    image.COORD[2] = uint8_t(right);
    image.COORD[3] = uint8_t(bottom);
    const size_t bytes = savedBytes(image.COORD[0], image.COORD[1], image.COORD[2], image.COORD[3]);
    void* saved = nullptr;
    if (bytes > 0 && !util::GETMEMCHECK(saved, bytes)) {
        util::FREEMEMCHECK(record, sizeof(WINDOWIMAGE));
        W_ERROR = W_NO_MEMORY;
        return false;
    }
    image.SCREENPTR = static_cast<uint8_t*>(saved);
    if (saved != nullptr) PARTSAVE(image.COORD[0], image.COORD[1], image.COORD[2], image.COORD[3], image.SCREENPTR);
    FINDCURSOR(image.CURSORX, image.CURSORY, image.SCANTOP, image.SCANBOT);
    heaprecord::store(record, image);
    WIN[++WINDOWCOUNTER] = static_cast<WINDOWIMAGE*>(record);
    return true;
}

// The pause between growth frames. SPEED keeps its meaning as a switch: a pause
// factor that comes out below 1 in 16 bits means no pause at all.
void pauseAfterFrame() {
    if (int16_t(uint16_t(int64_t{SPEED} * 1000)) < 1) return;
    host::present();
    host::sleep(FRAME_PAUSE_MS);
}

}  // namespace

bool MKWIN(int left, int top, int right, int bottom, uint8_t foreground, uint8_t background, int style) {
    const bool pushed = saveUnderPopup(left, top, right, bottom);
    FBOX(left, top, right, bottom, foreground, background, style);
    return pushed;
}

bool GROWMKWIN(int left, int top, int right, int bottom, uint8_t foreground, uint8_t background, int style) {
    const bool pushed = saveUnderPopup(left, top, right, bottom);
    GROWFBOX(left, top, right, bottom, foreground, background, style);
    return pushed;
}

void RMWIN() {
    W_ERROR = W_DONE;
    if (WINDOWCOUNTER == 0) return;
    WINDOWIMAGE* record = WIN[WINDOWCOUNTER];
    const WINDOWIMAGE image = heaprecord::load<WINDOWIMAGE>(record);
    if (image.SCREENPTR != nullptr)
        PARTRESTORE(image.COORD[0], image.COORD[1], image.COORD[2], image.COORD[3], image.SCREENPTR);
    POSCURSOR(image.CURSORX, image.CURSORY);
    SIZECURSOR(image.SCANTOP, image.SCANBOT);
    releaseImage(record);
    WIN[WINDOWCOUNTER--] = nullptr;
}

void GROWFBOX(int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background, int style) {
    if (host::motionReduced()) {
        FBOX(x1, y1, x2, y2, foreground, background, style);
        return;
    }
    // Wide, flat boxes grow one column a side per frame; tall ones two, so that the
    // sides reach their place at about the same time as the top and bottom.
    const int step = 2 * (y2 - y1 + 1) > x2 - x1 + 1 ? 2 : 1;
    int r = x1 + (x2 - x1) / 2 + 2, l = r - 3;
    int b = y1 + (y2 - y1) / 2 + 2, t = b - 3;
    if (x2 - x1 < 3) {
        l = x1;
        r = x2;
    }
    if (y2 - y1 < 3) {
        t = y1;
        b = y2;
    }
    // Every bound moves monotonically onto its target and stays there, so this ends.
    // Input that is already waiting goes first: the box is then drawn whole at once.
    do {
        if (host::openAtOnce()) break;
        FBOX(l, t, r, b, foreground, background, style);
        l = x1 + step <= l ? l - step : x1;
        if (t > y1) --t;
        r = r + step <= x2 ? r + step : x2;
        if (b + 1 <= y2) ++b;
        pauseAfterFrame();
    } while (l != x1 || t != y1 || r != x2 || b != y2);
    FBOX(x1, y1, x2, y2, foreground, background, style);
}

void PARTSAVE(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t* buffer) {
    const int width = extent(left, right);
    for (int row = top; row <= bottom; ++row)
        MOVEFROMSCREEN(cells::indexOf(left, row), buffer + 2 * (row - top) * width, width);
}

void PARTRESTORE(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, const uint8_t* buffer) {
    const int width = extent(left, right);
    for (int row = top; row <= bottom; ++row)
        MOVETOSCREEN(buffer + 2 * (row - top) * width, cells::indexOf(left, row), width);
}

// A cell off the screen reads as a blank in the normal attribute and is never written,
// so a rectangle that reaches past the screen still round-trips what is on it.
void MOVEFROMSCREEN(int sourceCell, uint8_t* destination, int count) {
    for (int i = 0; i < count; ++i) {
        const int index = sourceCell + i;
        const host::Cell cell = cells::onScreen(index) ? host::video::cells[index] : host::Cell{};
        destination[2 * i] = cell.ch;
        destination[2 * i + 1] = cell.attr;
    }
}

void MOVETOSCREEN(const uint8_t* source, int destinationCell, int count) {
    for (int i = 0; i < count; ++i) cells::putCell(destinationCell + i, source[2 * i], source[2 * i + 1]);
}

void resetPopups() {
    // The blocks belong to the heap, which is reset on its own; only the links go.
    for (WINDOWIMAGE*& record : WIN) record = nullptr;
    WINDOWCOUNTER = 0;
    W_ERROR = 0;
}

}  // namespace screen
