// Console output: text at the cursor in TEXTATTR, kept inside the current text window.
#include <string>

#include "fixture.h"
#include "input/keyboard.h"
#include "screen/text.h"

namespace {

using host::scripted::rowAttrs;
using host::scripted::rowText;

// The helpers here give a small window inside a field of dots, so a write that strays past the
// window's edge shows up as a missing dot.
class Console : public ScreenFixture {
protected:
    // Dots outside, and a cleared 6 by 3 window at columns 11 to 16, rows 5 to 7.
    void smallWindow() {
        // Foreground 2 on background 1 makes attribute 0x12, which differs from the window's 0x1E.
        // The window is set before CLRSCR because CLRSCR clears just the current window, in
        // TEXTATTR.
        screen::FILLSCREEN(1, 1, 80, 25, 2, 1, '.');
        screen::TEXTATTR = 0x1E;
        screen::WINDOW(11, 5, 16, 7);
        screen::CLRSCR();
    }
    // Reads one column more on each side than the window has, so every expected string begins and
    // ends with an untouched dot.
    std::string window(int row) { return rowText(row, 10, 17); }
};

TEST_F(Console, WritesAtTheCursorInTextAttr) {
    screen::TEXTATTR = 0x4F;
    screen::GOTOXYABS(3, 2);
    screen::WRITE("abc");
    EXPECT_EQ(rowText(2, 1, 7), "  abc  ");
    EXPECT_EQ(rowAttrs(2, 2, 6), "074F4F4F07");
    EXPECT_EQ(screen::WHEREXY(), 0x0206);
}

// A carriage return goes to the window's left edge, column 11, not to column 1. A line feed keeps
// the column: "ab\ncd" puts "cd" at columns 13 and 14 of row 6 and leaves the cursor at 0x060F,
// row 6 and column 15. A backspace moves without erasing.
TEST_F(Console, ControlCharactersMoveTheCursor) {
    smallWindow();
    const struct { const char* text; const char* row5; const char* row6; uint16_t cursor; } cases[] = {
        {"abc\rX", ".Xbc   .", ".      .", 0x050C},
        {"ab\ncd", ".ab    .", ".  cd  .", 0x060F},
        {"abc\b\bX", ".aXc   .", ".      .", 0x050D},
        {"\b\bX", ".X     .", ".      .", 0x050C},   // no further left than the window's edge
        {"a\ab", ".ab    .", ".      .", 0x050D},     // the bell draws nothing
        {"\x01\x1B", ".☺←    .", ".      .", 0x050D},  // other control codes are glyphs
    };
    for (const auto& c : cases) {
        smallWindow();
        screen::WRITE(c.text);
        EXPECT_EQ(window(5), c.row5) << c.text;
        EXPECT_EQ(window(6), c.row6) << c.text;
        EXPECT_EQ(screen::WHEREXY(), c.cursor) << c.text;
    }
}

TEST_F(Console, WrapsAtTheWindowsRightEdge) {
    smallWindow();
    screen::WRITE("abcdefgh");
    EXPECT_EQ(window(5), ".abcdef.");
    EXPECT_EQ(window(6), ".gh    .");
    EXPECT_EQ(screen::WHEREXY(), 0x060D);
}

// The third line end has no row 8 to go to, so the window moves up one row and "one" is lost.
TEST_F(Console, ALineFeedOnTheLastLineScrollsTheWindowOnly) {
    smallWindow();
    screen::WRITELN("one");
    screen::WRITELN("two");
    screen::WRITELN("three");
    EXPECT_EQ(window(4), "........");
    EXPECT_EQ(window(5), ".two   .");
    EXPECT_EQ(window(6), ".three .");
    EXPECT_EQ(window(7), ".      .");
    EXPECT_EQ(rowAttrs(7, 10, 17), "121E1E1E1E1E1E12");  // the new bottom line in TEXTATTR
    EXPECT_EQ(window(8), "........");
    EXPECT_EQ(screen::WHEREXY(), 0x070B);
}

// Eighteen characters fill the 6 by 3 window exactly. The scroll comes with the last of them and
// does not wait for a nineteenth.
TEST_F(Console, FillingTheLastCellOfTheWindowScrolls) {
    smallWindow();
    screen::WRITE("111111222222333333");
    EXPECT_EQ(window(5), ".222222.");
    EXPECT_EQ(window(6), ".333333.");
    EXPECT_EQ(window(7), ".      .");
    EXPECT_EQ(screen::WHEREXY(), 0x070B);
}

TEST_F(Console, WholeScreenWrapAndScrollAtTheBottom) {
    screen::GOTOXYABS(75, 25);
    screen::WRITE("0123456789");
    EXPECT_EQ(rowText(24, 75, 80), "012345");
    EXPECT_EQ(rowText(25, 1, 5), "6789 ");
    EXPECT_EQ(screen::WHEREXY(), 0x1905);
}

// The write is finished first; then "^C" goes on the next line with a line end of its own, which
// leaves the cursor on row 3.
TEST_F(Console, APendingBreakEndsTheProgramAfterTheWrite) {
    screen::GOTOXYABS(1, 1);
    input::CTRLBREAKFLAG = true;
    EXPECT_EQ(run([] { screen::WRITELN("Unable to execute PickWindow"); }), 255);
    EXPECT_EQ(rowText(1, 1, 28), "Unable to execute PickWindow");
    EXPECT_EQ(rowText(2, 1, 3), "^C ");
    EXPECT_EQ(screen::WHEREXY(), 0x0301);
}

TEST_F(Console, WithoutABreakTheProgramGoesOn) {
    EXPECT_EQ(run([] { screen::WRITE("x"); }), RETURNED);
    // This time the break comes from the machine's key, not from setting the flag, and a plain
    // WRITE notices it too.
    machine.pressBreak();
    host::pump();
    EXPECT_EQ(run([] { screen::WRITE("y"); }), 255);
}

}  // namespace
