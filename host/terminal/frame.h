#pragma once
// What the terminal should show, taken from the machine's state: the cells with the
// mouse's text cursor laid over them, the text cursor, the blink switch and the
// border; and where the 80x25 screen stands in a terminal of another size.
#include <cstdint>
#include <string>

#include "host/video.h"

namespace host::terminal {

enum class CursorShape { Underline, Block };

struct CursorLook {
    bool visible = false;
    int column = 0;  // 0-based screen cell
    int row = 0;
    CursorShape shape = CursorShape::Underline;
    friend bool operator==(const CursorLook&, const CursorLook&) = default;
};

struct Frame {
    Cell cells[SCREEN_CELLS];
    CursorLook cursor;
    bool blink = true;
    uint8_t border = 0;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// The frame for the machine's present state. The mouse cursor is drawn here, at
// output time, as (cell word AND screen mask) XOR cursor mask with the word being
// attribute * 256 + character; the display memory itself never holds it. It is drawn
// only on the cell where the terminal last reported the mouse.
void composeFrame(Frame& frame);

// The cursor as the display's start and end scan lines describe it. Bit 5 of the
// start line hides it; a cursor off the screen is not shown either.
CursorLook cursorLookOf(int column, int row, uint8_t startLine, uint8_t endLine, bool monochrome);

// The terminal's cursor-style number (a blinking block or underline, as a PC shows it).
int cursorStyleNumber(CursorShape shape);

struct Layout {
    int columns = SCREEN_COLUMNS;  // the terminal's size
    int rows = SCREEN_ROWS;
    bool fits = true;              // false: the terminal shows a notice instead
    int left = 0;                  // terminal cell (0-based) of the screen's upper left
    int top = 0;
    friend bool operator==(const Layout&, const Layout&) = default;
};

// The 80x25 screen centred in the terminal, or the notice when it does not fit.
Layout layoutFor(int columns, int rows);

// The one line shown while the terminal is too small.
std::wstring noticeText(const Layout& layout, bool ascii);

// A mouse report at a terminal cell (1-based). The terminal shows a pointer of its
// own, so ours may only stand where that one is: it stays hidden until the terminal
// has told where the mouse is, while the mouse is off the screen (in the border of a
// larger terminal), and wherever the driver's pointer is not on the reported cell
// (moved by the program, or held inside its limits while the mouse is outside them).
void notePointerReport(const Layout& layout, int column, int row);
void resetPointerReports();  // no report seen yet

// A mouse report's terminal cell (1-based, as terminals count) as a position in the
// driver's virtual pixels on the screen, clamped to it.
void mousePixels(const Layout& layout, int column, int row, int& x, int& y);

}  // namespace host::terminal
