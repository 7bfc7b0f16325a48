// Direct cell writes, rectangles and boxes. Text runs on through the cells past the
// end of a row and nothing scrolls; widths are bytes, so a rectangle drawn backwards
// gets a long count, which REPLICATE turns into a single character.
#include <algorithm>

#include "screen/text.h"
#include "screen/text_cells.h"
#include "util/short_string.h"

namespace screen {
namespace {

// Position 0 is valid even for empty text, so substr cannot throw; shorter text comes back whole,
// and no characters are copied.
std::string_view cutTo(std::string_view text, size_t length) { return text.substr(0, length); }

struct BoxChars {
    uint8_t upperLeft, upperRight, lowerLeft, lowerRight, horizontal, vertical;
};

constexpr BoxChars BOX_STYLES[] = {
    {' ', ' ', ' ', ' ', ' ', ' '},
    {218, 191, 192, 217, 196, 179},
    {201, 187, 200, 188, 205, 186},
    {214, 183, 211, 189, 196, 186},
    {213, 184, 212, 190, 205, 179},
};

// Styles 0 to 4 pick a table row; any other value is itself the glyph for every edge and corner,
// by its low byte, so 219 draws with 219 and -1 with 255.
BoxChars boxChars(int style) {
    if (style >= 0 && style < static_cast<int>(std::size(BOX_STYLES))) return BOX_STYLES[style];
    const auto ch = static_cast<uint8_t>(style & 0xFF);
    return {ch, ch, ch, ch, ch, ch};
}

}  // namespace

// Ten characters at column 75, row 1 fill cells 74 to 83, so the last four land in columns 1 to 4
// of row 2.
void FASTWRITE(uint8_t column, uint8_t row, uint8_t attr, std::string_view text) {
    cells::writeText(cells::indexOf(column, row), attr, cutTo(text, util::MAX_STRING));
}

// Row comes before column here, the reverse of the overload above; both are bytes, so the compiler
// does not notice a swap.
void FASTWRITE(std::string_view text, uint8_t row, uint8_t column, uint8_t attr) {
    FASTWRITE(column, row, attr, text);
}

void PLAINWRITE(uint8_t column, uint8_t row, std::string_view text) {
    cells::writeChars(cells::indexOf(column, row), cutTo(text, util::MAX_STRING));
}

void WRITEAT(uint8_t column, uint8_t row, uint8_t foreground, uint8_t background, std::string_view text) {
    FASTWRITE(column, row, ATTR(foreground, background), cutTo(text, MAXSCREENSTR));
}

void WRITECENTER(uint8_t row, uint8_t foreground, uint8_t background, std::string_view text) {
    // The cut must precede the centring, since the start column depends on the length: 10
    // characters start at 40 - 5 = 35 and end at 44.
    text = cutTo(text, MAXSCREENSTR);
    // An 80-character text starts at column 0, the last cell of the row above.
    const int column = 40 - static_cast<int>(text.size() / 2);
    cells::writeText(cells::indexOf(column, row), ATTR(foreground, background), text);
}

void ATTRIB(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t foreground, uint8_t background) {
    const uint8_t attr = ATTR(foreground, background);
    // The width wraps as a byte: x1 = 10 with x2 = 9 gives 0 cells, with x2 = 8 it gives 255.
    const auto width = static_cast<uint8_t>(x2 - x1 + 1);
    // An int counter can pass y2 = 255, where a byte would wrap to 0 and loop forever.
    for (int row = y1; row <= y2; ++row) {
        const int first = cells::indexOf(x1, row);
        for (int i = 0; i < width; ++i) cells::putAttr(first + i, attr);
    }
}

std::string REPLICATE(uint8_t count, char ch) {
    if (count > MAXSCREENSTR) return std::string(1, ch);
    return std::string(count, ch);
}

void CLEARTEXT(int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background) {
    // Stops the blanks at column 80, so they do not run into the next row; rows need no limit
    // because putCell drops cells off the screen.
    x2 = std::min(x2, 80);
    const uint8_t attr = ATTR(foreground, background);
    const std::string blanks = REPLICATE(static_cast<uint8_t>(x2 - x1 + 1), ' ');
    for (int row = y1; row <= y2; ++row) cells::writeText(cells::indexOf(x1, row), attr, blanks);
}

void FILLSCREEN(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t foreground, uint8_t background,
                char ch) {
    // Each pass keeps what the other sets: ATTRIB leaves characters alone, writeChars leaves
    // attributes alone.
    ATTRIB(x1, y1, x2, y2, foreground, background);
    const std::string run = REPLICATE(static_cast<uint8_t>(x2 - x1 + 1), ch);
    for (int row = y1; row <= y2; ++row) cells::writeChars(cells::indexOf(x1, row), run);
}

void BOX(int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background, int style) {
    const uint8_t attr = ATTR(foreground, background);
    const BoxChars box = boxChars(style);
    // Only the cells between the corners: x1 = 10 and x2 = 20 give 9, adjacent columns give none.
    const std::string horizontal = REPLICATE(static_cast<uint8_t>(x2 - x1 - 1), static_cast<char>(box.horizontal));
    cells::putCell(cells::indexOf(x1, y1), box.upperLeft, attr);
    cells::writeText(cells::indexOf(x1 + 1, y1), attr, horizontal);
    cells::putCell(cells::indexOf(x2, y1), box.upperRight, attr);
    for (int row = y1 + 1; row <= y2 - 1; ++row) {
        cells::putCell(cells::indexOf(x1, row), box.vertical, attr);
        cells::putCell(cells::indexOf(x2, row), box.vertical, attr);
    }
    // Drawn last, so in a box one row high the lower corners replace the upper ones.
    cells::putCell(cells::indexOf(x1, y2), box.lowerLeft, attr);
    cells::writeText(cells::indexOf(x1 + 1, y2), attr, horizontal);
    cells::putCell(cells::indexOf(x2, y2), box.lowerRight, attr);
}

void FBOX(int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background, int style) {
    BOX(x1, y1, x2, y2, foreground, background, style);
    // Starts one cell inside each edge, which keeps the border just drawn; a box two columns wide
    // has a width of 0 here and clears nothing.
    CLEARTEXT(x1 + 1, y1 + 1, x2 - 1, y2 - 1, foreground, background);
}

}  // namespace screen
