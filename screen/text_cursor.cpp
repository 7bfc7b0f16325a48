// The current text window and the hardware cursor. Positions are kept by the display
// 0-based, as a BIOS keeps them; everything here speaks 1-based columns and rows.
#include "host/video.h"
#include "screen/text.h"
#include "screen/text_cells.h"

namespace screen {
namespace {

constexpr uint8_t HIDDEN_START_LINE = 0x20;

uint8_t lowByte(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
uint8_t highByte(uint16_t word) { return static_cast<uint8_t>(word >> 8); }

}  // namespace

void WINDOW(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    // Column or row 0 would put the window's corner off the screen.
    if (x1 == 0 || y1 == 0) return;
    if (x1 > x2 || y1 > y2 || x2 > SCREENWIDTH || y2 > SCREENHEIGHT) return;
    WINDMIN = static_cast<uint16_t>(((y1 - 1) << 8) | (x1 - 1));
    WINDMAX = static_cast<uint16_t>(((y2 - 1) << 8) | (x2 - 1));
    GOTOXYABS(x1, y1);
}

void CLRSCR() {
    const int left = lowByte(WINDMIN) + 1, top = highByte(WINDMIN) + 1;
    const int right = lowByte(WINDMAX) + 1, bottom = highByte(WINDMAX) + 1;
    // Only the 80 by 25 cells exist, whatever size the adapter reports.
    for (int row = top; row <= bottom && row <= host::SCREEN_ROWS; ++row) {
        for (int column = left; column <= right && column <= host::SCREEN_COLUMNS; ++column) {
            cells::putCell(cells::indexOf(column, row), static_cast<uint8_t>(TEXTCHAR), TEXTATTR);
        }
    }
    GOTOXYABS(static_cast<uint8_t>(left), static_cast<uint8_t>(top));
}

void GOTOXYABS(uint8_t column, uint8_t row) {
    host::video::cursorColumn = static_cast<uint8_t>(column - 1);
    host::video::cursorRow = static_cast<uint8_t>(row - 1);
}

uint8_t WHEREXABS() { return static_cast<uint8_t>(host::video::cursorColumn + 1); }
uint8_t WHEREYABS() { return static_cast<uint8_t>(host::video::cursorRow + 1); }
uint16_t WHEREXY() { return static_cast<uint16_t>((WHEREYABS() << 8) | WHEREXABS()); }

void SETCURSORSIZE(uint8_t startLine, uint8_t endLine) {
    host::video::cursorStart = startLine;
    host::video::cursorEnd = endLine;
}

uint8_t CURSORSTARTLINE() { return host::video::cursorStart; }
uint8_t CURSORENDLINE() { return host::video::cursorEnd; }
uint16_t CURSORTYPESL() { return static_cast<uint16_t>((CURSORSTARTLINE() << 8) | CURSORENDLINE()); }

void HIDDENCURSOR() { SETCURSORSIZE(HIDDEN_START_LINE, 0); }

void GETCURSORSTATE(uint16_t& position, uint16_t& shape) {
    position = WHEREXY();
    shape = CURSORTYPESL();
}

void RESTORECURSORSTATE(uint16_t position, uint16_t shape) {
    SETCURSORSIZE(highByte(shape), lowByte(shape));
    GOTOXYABS(lowByte(position), highByte(position));
}

void FINDCURSOR(uint8_t& column, uint8_t& row, uint8_t& top, uint8_t& bottom) {
    column = WHEREXABS();
    row = WHEREYABS();
    // Only the line numbers: a hidden cursor comes back visible when these are restored.
    top = CURSORSTARTLINE() & 0x0F;
    bottom = CURSORENDLINE() & 0x0F;
}

void POSCURSOR(uint8_t column, uint8_t row) { GOTOXYABS(column, row); }

void SIZECURSOR(uint8_t top, uint8_t bottom) { SETCURSORSIZE(top, bottom); }

void ONCURSOR() {
    if (BASEOFSCREEN == 0xB000) {
        SIZECURSOR(12, 13);
    } else {
        SIZECURSOR(6, 7);
    }
}

}  // namespace screen
