/*
 * Builds the picture to show from the video and mouse state, and maps between terminal cells and
 * the cells of the centred screen. Mouse reports pass through notePointerReport, which keeps the
 * reported cell in a variable shared by the whole process; composeFrame later draws the pointer
 * only if the driver's cell agrees with it. The layout given with a report must be the one on
 * display, or the cell comes out shifted.
 */
#include "host/terminal/frame.h"

#include <algorithm>
#include <cstring>

#include "host/mouse.h"

namespace host::terminal {
namespace {

int reportedCell = -1;  // where the terminal last reported the mouse; -1: not on the screen

}  // namespace

void composeFrame(Frame& frame) {
    static_assert(sizeof(Cell) == 2, "cells are copied as bytes");
    std::memcpy(frame.cells, video::cells, sizeof frame.cells);
    if (mouse::cursorShown() && mouse::cursorCell() == reportedCell) {
        Cell& cell = frame.cells[std::clamp(mouse::cursorCell(), 0, SCREEN_CELLS - 1)];
        cell = mouse::pointerOver(cell);
    }
    frame.cursor = cursorLookOf(video::cursorColumn, video::cursorRow, video::cursorStart,
                                video::cursorEnd, video::facts.mode == 7);
    frame.blink = video::blink;
    frame.border = video::border & 15;
    if (frame.cursor.visible) {
        // A visible cursor is known to lie inside the screen, so the index holds. The attribute
        // comes from display memory, not from the frame, where the mouse pointer may have changed
        // it.
        const uint8_t attr = video::cells[frame.cursor.row * SCREEN_COLUMNS + frame.cursor.column].attr;
        frame.cursor.visible = video::cursorShowsOn(attr);
    }
}

CursorLook cursorLookOf(int column, int row, uint8_t startLine, uint8_t endLine,
                        bool monochrome) {
    CursorLook look;
    look.column = column;
    look.row = row;
    look.visible = (startLine & 0x20) == 0 && column < SCREEN_COLUMNS && row < SCREEN_ROWS;
    // A character cell is 8 scan lines high in colour and 14 on a monochrome display;
    // a cursor covering at most a third of it is an underline, anything more a block.
    const int cellHeight = monochrome ? 14 : 8;
    const int start = startLine & 0x1F, end = endLine & 0x1F;
    const bool thin = start <= end && (end - start + 1) * 3 <= cellHeight;
    look.shape = thin ? CursorShape::Underline : CursorShape::Block;
    return look;
}

int cursorStyleNumber(CursorShape shape) { return shape == CursorShape::Block ? 1 : 3; }

Layout layoutFor(int columns, int rows) {
    Layout layout;
    layout.columns = columns;
    layout.rows = rows;
    layout.fits = columns >= SCREEN_COLUMNS && rows >= SCREEN_ROWS;
    // A 100x30 terminal gives left 10 and top 2; the odd row is left over at the bottom.
    layout.left = layout.fits ? (columns - SCREEN_COLUMNS) / 2 : 0;
    layout.top = layout.fits ? (rows - SCREEN_ROWS) / 2 : 0;
    return layout;
}

std::wstring noticeText(const Layout& layout, bool ascii) {
    const std::wstring times = ascii ? L"x" : L"\u00D7";
    return L"The terminal must be at least 80" + times + L"25; it is " +
           std::to_wstring(layout.columns) + times + std::to_wstring(layout.rows) + L".";
}

void notePointerReport(const Layout& layout, int column, int row) {
    // With left 10 and top 2, a report at column 11, row 3 is cell 0, and column 91 is already
    // border.
    const int x = column - 1 - layout.left, y = row - 1 - layout.top;
    const bool inside = layout.fits && x >= 0 && x < SCREEN_COLUMNS && y >= 0 && y < SCREEN_ROWS;
    reportedCell = inside ? y * SCREEN_COLUMNS + x : -1;
}

void resetPointerReports() { reportedCell = -1; }

void mousePixels(const Layout& layout, int column, int row, int& x, int& y) {
    x = std::clamp(column - 1 - layout.left, 0, SCREEN_COLUMNS - 1) * mouse::PIXELS_PER_CELL;
    y = std::clamp(row - 1 - layout.top, 0, SCREEN_ROWS - 1) * mouse::PIXELS_PER_CELL;
}

}  // namespace host::terminal
