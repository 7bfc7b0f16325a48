// Direct writes, rectangles and boxes, read back as a person reads the screen.
#include <string>

#include "fixture.h"
#include "screen/text.h"
#include "support/text.h"

namespace {

using host::scripted::cellAt;
using host::scripted::rowAttrs;
using host::scripted::rowText;


// These tests check what changed on the screen and also how many cells were stored, which catches
// writes that leave no visible trace.
class TextWrites : public ScreenFixture {
protected:
    // A screen of dots in attribute 0x12, so every change stands out.
    void dotScreen() {
        for (host::Cell& cell : host::video::cells) cell = host::Cell{'.', 0x12};
        // Zeroed last, so the count covers just what the test writes after this call.
        host::video::cellsWritten = 0;
    }
};

// The background is multiplied by 16 and the result cut to a byte: background 17 gives 272, or
// 0x110, of which 0x10 is left.
TEST(Attr, BackgroundTimesSixteenOrForeground) {
    const struct { uint8_t f, b, attr; } cases[] = {
        {14, 1, 0x1E}, {0, 14, 0xE0}, {15, 4, 0x4F}, {7, 0, 0x07},
        {17, 0, 0x11},  // a foreground above 15 spills into the background bits
        {0, 17, 0x10},  // kept to 8 bits
    };
    for (const auto& c : cases) EXPECT_EQ(screen::ATTR(c.f, c.b), c.attr) << int(c.f) << "," << int(c.b);
}

// The screen is one run of cells to FASTWRITE. From column 75 six characters fit on row 3, and the
// other four go on at column 1 of row 4.
TEST_F(TextWrites, TextRunsOnIntoTheNextRow) {
    dotScreen();
    screen::FASTWRITE(75, 3, 0x1E, "0123456789");
    EXPECT_EQ(rowText(3, 70, 80), ".....012345");
    EXPECT_EQ(rowAttrs(3, 74, 80), "121E1E1E1E1E1E");
    EXPECT_EQ(rowText(4, 1, 6), "6789..");
    EXPECT_EQ(rowAttrs(4, 1, 5), "1E1E1E1E12");
    EXPECT_EQ(host::video::cellsWritten, 10u);
    EXPECT_EQ(host::video::cursorColumn, 0);  // the cursor stays where it was
    EXPECT_EQ(host::video::cursorRow, 0);
}

// Three cells are left from column 78 of the last row, so "DEF" is dropped. Unlike console output,
// a direct write into the last cell does not scroll.
TEST_F(TextWrites, TheLastCellIsWrittenAndNothingBeyondItOrScrolls) {
    dotScreen();
    screen::FASTWRITE(78, 25, 0x70, "ABCDEF");
    EXPECT_EQ(rowText(25, 75, 80), "...ABC");
    EXPECT_EQ(rowText(1), rep(80, "."));  // nothing wrapped to the top, nothing moved up
    EXPECT_EQ(rowText(24), rep(80, "."));
    EXPECT_EQ(host::video::cellsWritten, 3u);

    screen::FASTWRITE(80, 25, 0x4F, "Z");
    EXPECT_EQ(cellAt(80, 25), (host::Cell{'Z', 0x4F}));
    EXPECT_EQ(rowText(24), rep(80, "."));
}

// Column 1 of row 26 is cell 2000, the first one past the end. Column 0 of row 0 is cell -81, and
// five characters from there end at -77, still before the screen.
TEST_F(TextWrites, EmptyTextAndOffScreenStartsChangeNothing) {
    dotScreen();
    screen::FASTWRITE(10, 10, 0x70, "");
    screen::FASTWRITE("", 10, 10, 0x70);
    screen::PLAINWRITE(10, 10, "");
    screen::FASTWRITE(1, 26, 0x70, "below");
    screen::FASTWRITE(0, 0, 0x70, "above");  // cell -81 onwards
    EXPECT_EQ(host::video::cellsWritten, 0u);
}

// The two FASTWRITE forms take their coordinates in opposite order: here 5 is the row and 20 the
// column, while the form that starts with numbers takes the column first.
TEST_F(TextWrites, StringFirstFormTakesRowBeforeColumn) {
    dotScreen();
    screen::FASTWRITE("pick", 5, 20, 0x31);
    EXPECT_EQ(rowText(5, 19, 24), ".pick.");
    EXPECT_EQ(rowAttrs(5, 20, 23), "31313131");
}

TEST_F(TextWrites, PlainWriteKeepsTheAttributes) {
    dotScreen();
    // Recolours two of the four cells about to be written, so the text crosses both attributes and
    // must keep each.
    screen::ATTRIB(3, 2, 4, 2, 15, 4);
    screen::PLAINWRITE(2, 2, "abcd");
    EXPECT_EQ(rowText(2, 1, 6), ".abcd.");
    EXPECT_EQ(rowAttrs(2, 1, 6), "12124F4F1212");
}

// Without the cut, the last twenty characters would run on into row 11.
TEST_F(TextWrites, WriteAtCutsToEightyCharacters) {
    dotScreen();
    const std::string hundred = rep(10, "0123456789");
    screen::WRITEAT(1, 10, 14, 1, hundred);
    EXPECT_EQ(rowText(10), rep(8, "0123456789"));
    EXPECT_EQ(rowAttrs(10), rep(80, "1E"));
    EXPECT_EQ(rowText(11), rep(80, "."));
}

// The first column is 40 less half the length, rounded down: 5 and 4 characters both start at 38,
// and 79 start at 40 - 39 = 1.
TEST_F(TextWrites, WriteCenterColumns) {
    const struct { int length; int row; int firstColumn; } cases[] = {
        {5, 12, 38}, {4, 12, 38}, {36, 12, 22}, {26, 25, 27}, {1, 1, 40}, {79, 3, 1},
    };
    for (const auto& c : cases) {
        dotScreen();
        screen::WRITECENTER(c.row, 15, 0, std::string(c.length, 'x'));
        const int last = c.firstColumn + c.length - 1;
        EXPECT_EQ(rowText(c.row), rep(c.firstColumn - 1, ".") + rep(c.length, "x") + rep(80 - last, "."))
            << c.length << " characters on row " << c.row;
        EXPECT_EQ(host::video::cellsWritten, static_cast<uint64_t>(c.length)) << "not padded";
    }
}

// Eighty characters give column 40 - 40 = 0, which is the cell before the row, column 80 of the
// row above. The text is cut to 80 first, so "beyond the cut" is not written. On row 1 that cell
// is -1, so one character is lost and 79 are stored.
TEST_F(TextWrites, WriteCenterOfEightyStartsInTheRowAbove) {
    dotScreen();
    screen::WRITECENTER(5, 15, 0, std::string(79, 'x') + "y" + "beyond the cut");
    EXPECT_EQ(rowText(4, 79, 80), ".x");
    EXPECT_EQ(rowText(5), rep(78, "x") + "y.");

    dotScreen();
    screen::WRITECENTER(1, 15, 0, std::string(80, 'x'));
    EXPECT_EQ(rowText(1), rep(79, "x") + ".");  // the first character fell off the screen
    EXPECT_EQ(host::video::cellsWritten, 79u);
}

// The same rule shows again in the CLEARTEXT and BOX tests below, where a width of -1 becomes 255
// and so gives one character.
TEST(Replicate, CountIsAByteAndAboveEightyGivesOne) {
    const struct { int count; size_t length; } cases[] = {
        {0, 0}, {1, 1}, {79, 79}, {80, 80}, {81, 1}, {255, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screen::REPLICATE(static_cast<uint8_t>(c.count), '#'), std::string(c.length, '#')) << c.count;
    }
}

// Columns 10 to 12 of rows 3 and 4 change to 0x70. The last letter of "text", in column 13, keeps
// 0x12, and no character changes.
TEST_F(TextWrites, AttribSetsAttributesOfTheRectangleOnly) {
    dotScreen();
    screen::FASTWRITE(10, 3, 0x12, "text");
    screen::ATTRIB(10, 3, 12, 4, 0, 7);
    EXPECT_EQ(rowText(3, 9, 14), ".text.");
    EXPECT_EQ(rowAttrs(3, 9, 14), "127070701212");
    EXPECT_EQ(rowAttrs(4, 9, 13), "1270707012");
    EXPECT_EQ(rowAttrs(5, 9, 13), "1212121212");
}

// Columns 75 to 90 would be 16 cells, ten of them on row 2; the cut leaves the six up to column
// 80.
TEST_F(TextWrites, ClearTextCutsTheRightEdgeAtEighty) {
    dotScreen();
    screen::CLEARTEXT(75, 1, 90, 1, 0, 7);
    EXPECT_EQ(rowText(1), rep(74, ".") + blanks(6));
    EXPECT_EQ(rowAttrs(1, 74, 80), "12707070707070");
    EXPECT_EQ(rowText(2), rep(80, "."));
}

// The width is x2 - x1 + 1 taken as a byte, so an edge one column to the left of x1 clears
// nothing, but two columns to the left clears one cell.
TEST_F(TextWrites, ClearTextWidthsAsBytes) {
    const struct { int x1, y1, x2, y2; int cellsChanged; const char* why; } cases[] = {
        {5, 2, 9, 4, 15, "five on each of three rows"},
        {5, 3, 9, 2, 0, "rows upside down"},
        {5, 2, 4, 2, 0, "width 0"},
        {5, 2, 3, 2, 1, "width -1 is 255, above 80: one blank"},
        {1, 2, 80, 2, 80, "a whole row"},
    };
    for (const auto& c : cases) {
        dotScreen();
        screen::CLEARTEXT(c.x1, c.y1, c.x2, c.y2, 0, 7);
        EXPECT_EQ(host::video::cellsWritten, static_cast<uint64_t>(c.cellsChanged)) << c.why;
    }
    dotScreen();
    // Repeats the -1 case to show where its one blank lands: at x1, column 5.
    screen::CLEARTEXT(5, 2, 3, 2, 0, 7);
    EXPECT_EQ(rowText(2, 1, 6), ".... .");
}

TEST_F(TextWrites, FillScreenCoversTheRectangleInBothBytes) {
    dotScreen();
    // Byte 0xB0 is the shade that rowText returns as "░"; black on cyan is 0 + 3 * 16, or 0x30.
    screen::FILLSCREEN(1, 1, 80, 25, screen::BLACK, screen::CYAN, '\xB0');
    for (int row = 1; row <= 25; ++row) {
        ASSERT_EQ(rowText(row), rep(80, "░")) << row;
        ASSERT_EQ(rowAttrs(row), rep(80, "30")) << row;
    }
    // Every cell is stored twice: once for its attribute, once for its character.
    EXPECT_EQ(host::video::cellsWritten, 4000u);
}

// Unlike CLEARTEXT, the right edge is not cut at 80. Each row is five cells wide, so three fit and
// two spill onto the next row, attributes included.
TEST_F(TextWrites, FillScreenRowsDoNotClip) {
    dotScreen();
    screen::FILLSCREEN(78, 2, 82, 3, 0, 7, '*');
    EXPECT_EQ(rowText(2, 77, 80), ".***");
    EXPECT_EQ(rowText(3, 1, 3), "**.");  // columns 81 and 82 of row 2 are the start of row 3
    EXPECT_EQ(rowAttrs(3, 1, 3), "707012");
    EXPECT_EQ(rowText(4, 1, 3), "**.");
}

// Each style drawn as a 5 by 3 box; the inside and the cells around it stay dots.
TEST_F(TextWrites, BoxStyles) {
    // Style 0 draws blanks, 1 to 4 are line styles, and the other values here are the character to
    // draw with. 0x100 + '+' is 299, whose low byte is 43, the plus sign again.
    const struct { int style; const char* top; const char* middle; const char* bottom; } cases[] = {
        {0, "     ", " ... ", "     "},
        {1, "┌───┐", "│...│", "└───┘"},
        {2, "╔═══╗", "║...║", "╚═══╝"},
        {3, "╓───╖", "║...║", "╙───╜"},
        {4, "╒═══╕", "│...│", "╘═══╛"},
        {219, "█████", "█...█", "█████"},
        {0x100 + '+', "+++++", "+...+", "+++++"},  // only the low byte counts
    };
    for (const auto& c : cases) {
        dotScreen();
        screen::BOX(10, 5, 14, 7, 15, 1, c.style);
        EXPECT_EQ(rowText(4, 9, 15), ".......") << c.style;
        EXPECT_EQ(rowText(5, 10, 14), c.top) << c.style;
        EXPECT_EQ(rowText(6, 9, 15), std::string(".") + c.middle + ".") << c.style;
        EXPECT_EQ(rowText(7, 10, 14), c.bottom) << c.style;
        EXPECT_EQ(rowAttrs(6, 9, 15), "121F1212121F12") << c.style;
        EXPECT_EQ(rowText(8, 9, 15), ".......") << c.style;
    }
}

// The horizontal run is x2 - x1 - 1 characters, so a box two columns wide has a run of 0 and is
// nothing but corners.
TEST_F(TextWrites, NarrowBoxesTakeTheirRunsAsBytes) {
    dotScreen();
    screen::BOX(10, 5, 11, 6, 15, 1, 1);  // no horizontal run at all
    EXPECT_EQ(rowText(5, 9, 12), ".┌┐.");
    EXPECT_EQ(rowText(6, 9, 12), ".└┘.");

    dotScreen();
    // One cell: the four corners land on it in turn, and a run of -1 is one character.
    screen::BOX(10, 5, 10, 5, 15, 1, 1);
    // The bottom right corner is drawn last and stays at column 10. The one-character run starts
    // beside it, at column 11, outside the box.
    EXPECT_EQ(rowText(5, 9, 12), ".┘─.");
}

// Where BOX leaves the inside as it was, FBOX blanks it in the frame's own attribute, 15 + 4 * 16
// = 0x4F.
TEST_F(TextWrites, FramedBoxClearsItsInside) {
    dotScreen();
    screen::FBOX(20, 10, 25, 13, screen::WHITE, screen::RED, 2);
    EXPECT_EQ(rowText(10, 19, 26), ".╔════╗.");
    EXPECT_EQ(rowText(11, 19, 26), ".║    ║.");
    EXPECT_EQ(rowText(12, 19, 26), ".║    ║.");
    EXPECT_EQ(rowText(13, 19, 26), ".╚════╝.");
    EXPECT_EQ(rowAttrs(11, 19, 26), "124F4F4F4F4F4F12");
}

}  // namespace
