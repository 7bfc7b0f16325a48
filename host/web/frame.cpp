/*
 * Turns the video and mouse state into the byte block the page draws. compose copies the cells,
 * lays the pointer over one of them, then derives the cursor bytes, in that order because the
 * visibility test reads the composed attribute. Each call rebuilds the whole block.
 */
#include "host/web/frame.h"

#include <algorithm>

#include "host/mouse.h"

namespace host::web {
namespace {

uint8_t vgaLine(uint8_t line) { return line >= 6 ? static_cast<uint8_t>(line + 7) : static_cast<uint8_t>(line * 2); }

}  // namespace

void cursorLines(uint8_t start, uint8_t end, bool monochrome, uint8_t& top, uint8_t& bottom) {
    start &= 0x1F;
    end &= 0x1F;
    if (monochrome) {
        top = std::min<uint8_t>(start, 15);
        bottom = std::min<uint8_t>(end, 15);
        return;
    }
    top = vgaLine(std::min<uint8_t>(start, 7));
    bottom = vgaLine(std::min<uint8_t>(end, 7));
}

void compose(Frame& frame) {
    auto& b = frame.bytes;
    for (int i = 0; i < SCREEN_CELLS; ++i) {
        b[2 * i] = video::cells[i].ch;
        b[2 * i + 1] = video::cells[i].attr;
    }
    const bool pointer = mouse::cursorShown();
    if (pointer) {
        // Past the last cell, the write would land in the cursor bytes.
        const int cell = std::clamp(mouse::cursorCell(), 0, SCREEN_CELLS - 1);
        const Cell shown = mouse::pointerOver(video::cells[cell]);
        b[2 * cell] = shown.ch;
        b[2 * cell + 1] = shown.attr;
    }
    uint8_t top = 0, bottom = 0;
    cursorLines(video::cursorStart, video::cursorEnd, video::facts.mode == 7, top, bottom);
    const bool onScreen = video::cursorColumn < SCREEN_COLUMNS && video::cursorRow < SCREEN_ROWS;
    // Off screen, 0,0 keeps the attribute lookup below inside the cells.
    b[CURSOR_COLUMN] = onScreen ? video::cursorColumn : 0;
    b[CURSOR_ROW] = onScreen ? video::cursorRow : 0;
    b[CURSOR_TOP] = top;
    b[CURSOR_BOTTOM] = bottom;
    // Leaving out a cursor that cannot be seen also spares the page its blinking.
    const uint8_t attribute = b[2 * (b[CURSOR_ROW] * SCREEN_COLUMNS + b[CURSOR_COLUMN]) + 1];
    const bool visible = video::cursorShowsOn(attribute);
    // Start 7 with end 6 gives top 14, bottom 13: no cursor.
    b[CURSOR_SHOWN] = onScreen && !video::cursorHidden() && top <= bottom && visible;
    b[BORDER] = video::border & 0x0F;
    b[BLINK] = video::blink;
    b[POINTER_SHOWN] = pointer;
}

}  // namespace host::web
