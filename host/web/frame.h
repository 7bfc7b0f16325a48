#pragma once
// What the page draws: the cells as the reader left them with the mouse pointer laid
// over its cell, and the cursor, border and blink switch as plain bytes. The page
// reads this block straight out of the module's memory, so its layout is fixed:
//
//   bytes 0..3999   character, attribute of each cell, row by row
//   4000, 4001      cursor column and row (0-based)
//   4002, 4003      first and last scan line of the cursor in a 16-line cell
//   4004            1 when the cursor shows (not on a cell of one colour)
//   4005            border colour (0 to 15)
//   4006            1 when attribute bit 7 blinks, 0 for bright backgrounds
//   4007            1 when the mouse pointer shows
#include <array>
#include <cstdint>

#include "host/video.h"

namespace host::web {

struct Frame {
    std::array<uint8_t, 2 * SCREEN_CELLS + 8> bytes{};
    friend bool operator==(const Frame&, const Frame&) = default;
};

enum : int { CURSOR_COLUMN = 2 * SCREEN_CELLS, CURSOR_ROW, CURSOR_TOP, CURSOR_BOTTOM,
             CURSOR_SHOWN, BORDER, BLINK, POINTER_SHOWN };

// The display as a PC would show it now. The pointer is the driver's text cursor: the
// cell's word (attribute high, character low) ANDed with the screen mask and XORed
// with the cursor mask; the cells themselves never hold it.
void compose(Frame& frame);

// A cursor's scan lines, set for the 8-line cell of the colour modes, on the 16 lines
// of a VGA cell: lines from 6 on keep their distance from the bottom (the underline
// 6-7 becomes 13-14, as the VGA draws it), lines above that double. For the mode 7
// cell of 14 lines, lines keep their number.
void cursorLines(uint8_t start, uint8_t end, bool monochrome, uint8_t& top, uint8_t& bottom);

}  // namespace host::web
