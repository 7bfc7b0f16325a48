// Console output: text drawn at the cursor in TEXTATTR inside the current text
// window, as a teletype would: CR, LF, BS and BEL act, everything else is a glyph,
// and the window scrolls when a line feed leaves its last line. Nothing goes to the
// process's own standard output.
#include "host/video.h"
#include "input/keyboard.h"
#include "screen/text.h"
#include "screen/text_cells.h"

namespace screen {
namespace {

constexpr char BEL = 7, BS = 8, LF = 10, CR = 13;

// The window's edges, 0-based like the cursor.
struct Edges {
    int left, top, right, bottom;
};

Edges windowEdges() {
    return {WINDMIN & 0xFF, WINDMIN >> 8, WINDMAX & 0xFF, WINDMAX >> 8};
}

void scrollWindowUp(const Edges& w) {
    using host::video::cells;
    for (int row = w.top; row <= w.bottom; ++row) {
        for (int column = w.left; column <= w.right && column < host::SCREEN_COLUMNS; ++column) {
            const int index = row * host::SCREEN_COLUMNS + column;
            const int below = index + host::SCREEN_COLUMNS;
            if (!cells::onScreen(index)) continue;
            if (row < w.bottom && cells::onScreen(below)) {
                host::video::put(index, cells[below]);
            } else {
                cells::putCell(index, ' ', TEXTATTR);
            }
        }
    }
}

void lineFeed(const Edges& w) {
    int row = host::video::cursorRow + 1;
    if (row > w.bottom) {
        scrollWindowUp(w);
        row = w.bottom;
    }
    host::video::cursorRow = static_cast<uint8_t>(row);
}

void putConsoleChar(char ch, const Edges& w) {
    uint8_t& column = host::video::cursorColumn;
    switch (ch) {
        case BEL:
            return;  // no speaker to sound, and nothing to draw
        case BS:
            if (column > w.left) --column;
            return;
        case CR:
            column = static_cast<uint8_t>(w.left);
            return;
        case LF:
            lineFeed(w);
            return;
        default:
            cells::putCell(cells::indexOf(column + 1, host::video::cursorRow + 1), static_cast<uint8_t>(ch),
                           TEXTATTR);
            if (column + 1 > w.right) {
                column = static_cast<uint8_t>(w.left);
                lineFeed(w);
            } else {
                ++column;
            }
    }
}

void putConsole(std::string_view text) {
    const Edges w = windowEdges();
    for (char ch : text) putConsoleChar(ch, w);
}

// The break check's own line, written without a second check.
void writeBreakLine(const char* text) {
    putConsole(text);
    putConsole("\r\n");
}

}  // namespace

void WRITE(std::string_view text) {
    putConsole(text);
    input::CHECKBREAKFLAG(writeBreakLine);
}

void WRITELN(std::string_view text) {
    putConsole(text);
    putConsole("\r\n");
    input::CHECKBREAKFLAG(writeBreakLine);
}

}  // namespace screen
