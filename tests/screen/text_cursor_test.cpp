// The current text window and the hardware cursor.
#include <string>

#include "fixture.h"
#include "screen/text.h"

namespace {

using host::scripted::rowAttrs;
using host::scripted::rowText;

class TextCursor : public ScreenFixture {};

// The same fixture on a monochrome display, for the cursor shapes that depend on it.
class MonoTextCursor : public ScreenFixture {
protected:
    // googletest runs the constructor before SetUp, so the display is already chosen when any
    // set-up there begins.
    MonoTextCursor() { display = host::MONOCHROME_DISPLAY; }
};

TEST_F(TextCursor, WindowIgnoresRectanglesThatDoNotFit) {
    // In order: too wide, too tall, left past right, top past bottom, column 0 and row 0.
    const struct { int x1, y1, x2, y2; } ignored[] = {
        {1, 1, 81, 25}, {1, 1, 80, 26}, {10, 5, 9, 8}, {10, 8, 20, 7}, {0, 1, 10, 10}, {1, 0, 10, 10},
    };
    for (const auto& w : ignored) {
        // Each pass starts from a known window. WINDOW homes the cursor, so GOTOXYABS has to come
        // after it; position 40,20 lies outside that window, and a wrongly accepted rectangle
        // would move it.
        screen::WINDOW(5, 6, 30, 10);
        screen::GOTOXYABS(40, 20);
        screen::WINDOW(w.x1, w.y1, w.x2, w.y2);
        EXPECT_EQ(screen::WINDMIN, 0x0504) << w.x1 << "," << w.y1 << "," << w.x2 << "," << w.y2;
        EXPECT_EQ(screen::WINDMAX, 0x091D);
        EXPECT_EQ(screen::WHEREXY(), 0x1428) << "the cursor stays too";
    }
}

// WINDMIN and WINDMAX hold zero-based corners with the row in the high byte: column 80, row 25
// becomes 0x184F, that is row 24 and column 79. A window of a single cell is accepted.
TEST_F(TextCursor, WindowTakesTheRectangleAndHomesTheCursor) {
    const struct { int x1, y1, x2, y2; uint16_t windMin, windMax; } cases[] = {
        {1, 1, 80, 25, 0x0000, 0x184F},
        {5, 6, 30, 10, 0x0504, 0x091D},
        {80, 25, 80, 25, 0x184F, 0x184F},
    };
    for (const auto& c : cases) {
        screen::WINDOW(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(screen::WINDMIN, c.windMin);
        EXPECT_EQ(screen::WINDMAX, c.windMax);
        EXPECT_EQ(screen::WHEREXABS(), c.x1);
        EXPECT_EQ(screen::WHEREYABS(), c.y1);
    }
}

TEST_F(TextCursor, ClrScrClearsTheWindowInTextAttr) {
    screen::FILLSCREEN(1, 1, 80, 25, 1, 2, '.');
    screen::TEXTATTR = 0x4E;
    screen::WINDOW(3, 2, 6, 3);
    // The cursor is put outside the window so that the check at the end proves CLRSCR homes it to
    // the window's corner, column 3 of row 2.
    screen::GOTOXYABS(50, 20);
    screen::CLRSCR();
    EXPECT_EQ(rowText(1, 1, 8), "........");
    EXPECT_EQ(rowText(2, 1, 8), "..    ..");
    EXPECT_EQ(rowAttrs(2, 1, 8), "21214E4E4E4E2121");
    EXPECT_EQ(rowText(3, 1, 8), "..    ..");
    EXPECT_EQ(rowText(4, 1, 8), "........");
    EXPECT_EQ(screen::WHEREXY(), 0x0203);
}

// WHEREXY packs the one-based row in the high byte and the one-based column in the low byte, so
// 0x1950 is row 25, column 80. POSCURSOR takes the column first, like GOTOXYABS.
TEST_F(TextCursor, PositionIsOneBasedOverTheDisplaysZeroBased) {
    screen::GOTOXYABS(80, 25);
    EXPECT_EQ(host::video::cursorColumn, 79);
    EXPECT_EQ(host::video::cursorRow, 24);
    EXPECT_EQ(screen::WHEREXABS(), 80);
    EXPECT_EQ(screen::WHEREYABS(), 25);
    EXPECT_EQ(screen::WHEREXY(), 0x1950);
    screen::POSCURSOR(7, 3);
    EXPECT_EQ(screen::WHEREXY(), 0x0307);
}

// The shape word has the start line in the high byte and the end line in the low byte. Both
// position and shape are changed before the restore, so neither can pass by having stayed as it
// was.
TEST_F(TextCursor, CursorStateSurvivesHidingAndMoving) {
    screen::GOTOXYABS(12, 4);
    screen::SETCURSORSIZE(6, 7);
    uint16_t position = 0, shape = 0;
    screen::GETCURSORSTATE(position, shape);
    EXPECT_EQ(position, 0x040C);
    EXPECT_EQ(shape, 0x0607);

    screen::HIDDENCURSOR();
    EXPECT_TRUE(host::video::cursorHidden());
    EXPECT_EQ(screen::CURSORTYPESL(), 0x2000);
    screen::GOTOXYABS(1, 1);

    screen::RESTORECURSORSTATE(position, shape);
    EXPECT_FALSE(host::video::cursorHidden());
    EXPECT_EQ(screen::WHEREXY(), 0x040C);
    EXPECT_EQ(screen::CURSORSTARTLINE(), 6);
    EXPECT_EQ(screen::CURSORENDLINE(), 7);
}

// Just the low four bits of each line number come back: 0x2B gives 11 and 0x1C gives 12. The bit
// that hides the cursor, 0x20, is dropped as well.
TEST_F(TextCursor, FindCursorKeepsOnlyTheLineNumbers) {
    const struct { uint8_t start, end, top, bottom; } cases[] = {
        {0x20, 0x00, 0, 0},  // hidden: reads 0 to 0, which shows it again when restored
        {0x06, 0x07, 6, 7},
        {0x2B, 0x1C, 11, 12},
    };
    for (const auto& c : cases) {
        screen::GOTOXYABS(9, 17);
        screen::SETCURSORSIZE(c.start, c.end);
        // 99 is not an expected result, so a line number that FINDCURSOR failed to store would
        // show.
        uint8_t column = 0, row = 0, top = 99, bottom = 99;
        screen::FINDCURSOR(column, row, top, bottom);
        EXPECT_EQ(column, 9);
        EXPECT_EQ(row, 17);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(bottom, c.bottom);
    }
    screen::HIDDENCURSOR();
    uint8_t column, row, top, bottom;
    screen::FINDCURSOR(column, row, top, bottom);
    screen::SIZECURSOR(top, bottom);
    EXPECT_FALSE(host::video::cursorHidden());
}

TEST_F(TextCursor, OnCursorIsTheColourUnderline) {
    // Hiding first makes sure the underline comes from ONCURSOR and is not left over from the
    // start.
    screen::HIDDENCURSOR();
    screen::ONCURSOR();
    EXPECT_EQ(screen::CURSORTYPESL(), 0x0607);
}

TEST_F(MonoTextCursor, OnCursorIsTheMonochromeUnderline) {
    screen::HIDDENCURSOR();
    screen::ONCURSOR();
    EXPECT_EQ(screen::CURSORSTARTLINE(), 12);
    EXPECT_EQ(screen::CURSORENDLINE(), 13);
}

}  // namespace
