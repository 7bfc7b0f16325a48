// The frame the terminal shows: the mouse pointer laid over its cell by the two masks
// (never into display memory), the cursor from its scan lines, and where the screen
// stands in a terminal of any size.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/terminal/frame.h"
#include "support/host_fixture.h"

namespace {

using host::terminal::CursorShape;
using host::terminal::Frame;

class TerminalFrame : public HostFixture {
protected:
    TerminalFrame() { withMouse = true; }
    void SetUp() override {
        HostFixture::SetUp();
        host::terminal::resetPointerReports();
    }
    Frame frame;
};

bool pointerDrawn(const Frame& frame) {
    return !std::equal(std::begin(frame.cells), std::end(frame.cells), host::video::cells);
}

TEST_F(TerminalFrame, PointerIsDrawnByItsMasksAndNeverStored) {
    struct Masks { uint16_t screen, cursor; host::Cell shown; };
    const Masks cases[] = {
        {0xFFFF, 0x7700, {'A', 0x68}},  // the reader's: the colours' low bits inverted
        {0x00FF, 0x7000, {'A', 0x70}},  // a new attribute, the character kept
        {0x0000, 0x4F18, {0x18, 0x4F}}, // a cell of its own
    };
    const host::Cell under{'A', 0x1F};
    const int index = 4 * host::SCREEN_COLUMNS + 9;  // column 10, row 5
    host::video::put(index, under);
    ASSERT_TRUE(host::mouse::resetDriver());
    host::mouse::setPosition(9 * 8, 4 * 8);
    host::mouse::show();
    host::terminal::notePointerReport(host::terminal::layoutFor(80, 25), 10, 5);
    for (const Masks& masks : cases) {
        host::mouse::setTextCursor(masks.screen, masks.cursor);
        host::terminal::composeFrame(frame);
        EXPECT_EQ(frame.cells[index], masks.shown)
            << std::hex << masks.screen << " " << masks.cursor;
        EXPECT_EQ(host::video::cells[index], under);
    }
    host::mouse::hide();
    host::terminal::composeFrame(frame);
    EXPECT_TRUE(std::equal(std::begin(frame.cells), std::end(frame.cells), host::video::cells));
}

// The terminal draws a pointer of its own: ours joins it only on the cell where the
// terminal reported the mouse, never at the driver's starting place in the middle of
// the screen, nor where the program or the driver's limits put it instead.
TEST_F(TerminalFrame, PointerOnlyWhereTheTerminalReportedTheMouse) {
    struct Step {
        const char* what;
        int columns, rows, column, row;  // a report from the terminal (column 0: none)
        int movedTo;                     // then the program moves the pointer (-1: no)
        int drawnAt;                     // the screen cell drawn inverted, or -1
    };
    const Step steps[] = {
        {"before any report", 80, 25, 0, 0, -1, -1},
        {"the screen's first cell", 80, 25, 1, 1, -1, 0},
        {"its last cell", 80, 25, 80, 25, -1, 1999},
        {"moved by the program", 80, 25, 0, 0, 5 * 80 + 7, -1},
        {"reported again", 80, 25, 8, 6, -1, 5 * 80 + 7},
        {"left of the centred screen", 100, 31, 10, 3, -1, -1},
        {"its first cell there", 100, 31, 11, 4, -1, 0},
        {"right of it", 100, 31, 91, 10, -1, -1},
        {"below it", 100, 31, 50, 29, -1, -1},
        {"its last cell there", 100, 31, 90, 28, -1, 1999},
        {"too small: no screen", 60, 20, 10, 5, -1, -1},
    };
    ASSERT_TRUE(host::mouse::resetDriver());
    host::mouse::show();
    for (const Step& step : steps) {
        if (step.column > 0) {
            const auto layout = host::terminal::layoutFor(step.columns, step.rows);
            int x = 0, y = 0;
            host::terminal::notePointerReport(layout, step.column, step.row);
            host::terminal::mousePixels(layout, step.column, step.row, x, y);
            host::mouse::report(0, x, y);
            host::mouse::deliver();
        }
        if (step.movedTo >= 0) host::mouse::setPosition(step.movedTo % 80 * 8, step.movedTo / 80 * 8);
        host::terminal::composeFrame(frame);
        int drawnAt = -1;
        for (int cell = 0; cell < host::SCREEN_CELLS; ++cell) {
            if (!(frame.cells[cell] == host::video::cells[cell])) drawnAt = cell;
        }
        EXPECT_EQ(drawnAt, step.drawnAt) << step.what;
    }
}

// A terminal's pointer is not held inside the list's window: ours stands where the
// terminal reported the mouse, inside the window or beside it.
TEST_F(TerminalFrame, PointerBesideTheListStandsWhereTheMouseIs) {
    ASSERT_TRUE(host::mouse::resetDriver());
    host::mouse::setHorizontalLimits(24 * 8, 55 * 8);
    host::mouse::setVerticalLimits(5 * 8, 19 * 8);
    host::mouse::show();
    const auto layout = host::terminal::layoutFor(80, 25);
    struct Report { int column, row; };
    const Report reports[] = {{30, 10}, {10, 10}, {30, 23}, {56, 20}};
    for (const Report& r : reports) {
        int x = 0, y = 0;
        host::terminal::notePointerReport(layout, r.column, r.row);
        host::terminal::mousePixels(layout, r.column, r.row, x, y);
        host::mouse::report(0, x, y);
        host::mouse::deliver();
        host::terminal::composeFrame(frame);
        const int cell = (r.row - 1) * host::SCREEN_COLUMNS + r.column - 1;
        EXPECT_FALSE(frame.cells[cell] == host::video::cells[cell]) << r.column << "," << r.row;
    }
    host::mouse::hide();
    host::terminal::composeFrame(frame);
    EXPECT_FALSE(pointerDrawn(frame)) << "hidden by the program";
}

TEST_F(TerminalFrame, CarriesCursorBlinkAndBorder) {
    host::video::cursorColumn = 3;
    host::video::cursorRow = 7;
    host::video::blink = false;
    host::video::border = 0x1E;  // only the colour counts
    host::terminal::composeFrame(frame);
    EXPECT_TRUE(frame.cursor.visible);
    EXPECT_EQ(frame.cursor.column, 3);
    EXPECT_EQ(frame.cursor.row, 7);
    EXPECT_EQ(frame.cursor.shape, CursorShape::Underline);
    EXPECT_FALSE(frame.blink);
    EXPECT_EQ(frame.border, 0x0E);
}

// A PC draws the cursor in its cell's foreground colour: where that is the background
// colour too (the opening screen's blue band) the cursor cannot be seen.
TEST_F(TerminalFrame, CursorInItsCellsOwnBackgroundIsNotShown) {
    struct Case { uint8_t attr; bool blink; bool visible; };
    const Case cases[] = {
        {0x11, false, false},  // blue on blue
        {0x17, false, true},   // light grey on blue
        {0x99, false, false},  // bright blue on bright blue
        {0x91, true, false},   // blinking blue on blue
        {0x91, false, true},   // blue on bright blue
    };
    for (const Case& c : cases) {
        host::video::put(0, {' ', c.attr});
        host::video::blink = c.blink;
        host::terminal::composeFrame(frame);
        EXPECT_EQ(frame.cursor.visible, c.visible) << std::hex << int{c.attr} << " blink " << c.blink;
    }
}

TEST(TerminalCursor, ShapeAndVisibilityFromScanLines) {
    struct Case {
        int column, row;
        uint8_t start, end;
        bool mono, visible;
        CursorShape shape;
    };
    const Case cases[] = {
        {0, 0, 6, 7, false, true, CursorShape::Underline},    // colour's standard
        {0, 0, 12, 13, true, true, CursorShape::Underline},   // monochrome's standard
        {0, 0, 0, 7, false, true, CursorShape::Block},
        {0, 0, 4, 7, false, true, CursorShape::Block},        // half a cell is a block
        {0, 0, 0, 13, true, true, CursorShape::Block},
        {0, 0, 7, 6, false, true, CursorShape::Block},        // split in two: a block
        {0, 0, 0x20, 0, false, false, CursorShape::Block},    // hidden
        {0, 0, 0x26, 7, false, false, CursorShape::Underline},
        {79, 24, 6, 7, false, true, CursorShape::Underline},
        {80, 0, 6, 7, false, false, CursorShape::Underline},  // off the screen
        {0, 25, 6, 7, false, false, CursorShape::Underline},
    };
    for (const Case& c : cases) {
        const auto look = host::terminal::cursorLookOf(c.column, c.row, c.start, c.end, c.mono);
        EXPECT_EQ(look.visible, c.visible)
            << int(c.start) << "-" << int(c.end) << " at " << c.column << "," << c.row;
        if (c.visible) {
            EXPECT_EQ(look.shape, c.shape) << int(c.start) << "-" << int(c.end);
        }
    }
    EXPECT_EQ(host::terminal::cursorStyleNumber(CursorShape::Block), 1);
    EXPECT_EQ(host::terminal::cursorStyleNumber(CursorShape::Underline), 3);
}

TEST(TerminalLayout, ScreenCentredOrNotice) {
    struct Case { int columns, rows; bool fits; int left, top; };
    const Case cases[] = {
        {80, 25, true, 0, 0},   {100, 40, true, 10, 7}, {81, 26, true, 0, 0},
        {201, 60, true, 60, 17}, {79, 25, false, 0, 0}, {80, 24, false, 0, 0},
        {1, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto layout = host::terminal::layoutFor(c.columns, c.rows);
        EXPECT_EQ(layout.fits, c.fits) << c.columns << "x" << c.rows;
        EXPECT_EQ(layout.left, c.left) << c.columns << "x" << c.rows;
        EXPECT_EQ(layout.top, c.top) << c.columns << "x" << c.rows;
    }
    const auto small = host::terminal::layoutFor(60, 20);
    EXPECT_EQ(host::terminal::noticeText(small, false),
              L"The terminal must be at least 80\u00D725; it is 60\u00D720.");
    EXPECT_EQ(host::terminal::noticeText(small, true),
              L"The terminal must be at least 80x25; it is 60x20.");
}

TEST(TerminalLayout, MouseCellsToScreenPixels) {
    struct Case { int column, row, x, y; };
    const Case cases[] = {
        {11, 8, 0, 0},      // the screen's upper left in a 100x40 terminal
        {90, 32, 632, 192}, // its lower right
        {50, 3, 312, 0},    // in the border above: held at the top row
        {1, 1, 0, 0},
        {100, 40, 632, 192},
    };
    const auto layout = host::terminal::layoutFor(100, 40);
    for (const Case& c : cases) {
        int x = -1, y = -1;
        host::terminal::mousePixels(layout, c.column, c.row, x, y);
        EXPECT_EQ(x, c.x) << c.column << "," << c.row;
        EXPECT_EQ(y, c.y) << c.column << "," << c.row;
    }
}

}  // namespace
