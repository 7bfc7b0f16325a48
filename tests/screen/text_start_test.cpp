// What the text screen finds out about the display at start, and the switches that
// depend on the adapter: blinking and the border colour.
#include <string>

#include "fixture.h"
#include "screen/text.h"

namespace {

using host::scripted::rowAttrs;
using host::scripted::rowText;

// Restarting lets one test go through several adapters, since the text screen takes its facts
// about the display when it starts.
class TextStart : public ScreenFixture {
protected:
    // Starts the text screen again on another display, cells and cursor as given.
    void restartOn(const host::DisplayFacts& facts) {
        // The facts must be in place before startTextScreen reads them. Cells, cursor position and
        // cursor shape are not touched here, so a test sets those before calling this.
        host::video::facts = facts;
        screen::resetTextScreen();
        screen::startTextScreen();
    }
};

// The base address follows the mode and not the adapter: a VGA in mode 7 gets 0xB000, while in
// mode 3 it gets 0xB800. The window's lower corner follows the height, so 50 rows give 0x314F,
// which is row 49 and column 79 counted from zero.
TEST_F(TextStart, DisplayFactsByAdapter) {
    const struct {
        host::DisplayFacts facts;
        uint16_t base;
        uint16_t height, windMax;
    } cases[] = {
        {host::COLOUR_DISPLAY, 0xB800, 25, 0x184F},
        {host::MONOCHROME_DISPLAY, 0xB000, 25, 0x184F},
        {{3, 80, 50, 0, host::ADAPTER_VGA}, 0xB800, 50, 0x314F},
        {{3, 80, 25, 0, host::ADAPTER_CGA}, 0xB800, 25, 0x184F},
        {{7, 80, 25, 0, host::ADAPTER_VGA}, 0xB000, 25, 0x184F},
    };
    for (const auto& c : cases) {
        restartOn(c.facts);
        SCOPED_TRACE(testing::Message() << "mode " << int(c.facts.mode) << " adapter " << int(c.facts.adapter));
        EXPECT_EQ(screen::CURRENTMODE, c.facts.mode);
        EXPECT_EQ(screen::CURRENTDISPLAY, c.facts.adapter);
        EXPECT_EQ(screen::SCREENWIDTH, 80);
        EXPECT_EQ(screen::SCREENHEIGHT, c.height);
        EXPECT_EQ(screen::BASEOFSCREEN, c.base);
        EXPECT_EQ(screen::WHICHHERC, screen::HERCNONE);
        EXPECT_EQ(screen::WINDMIN, 0x0000);
        EXPECT_EQ(screen::WINDMAX, c.windMax);
        EXPECT_EQ(screen::SPEED, 200);
        EXPECT_EQ(screen::TEXTCHAR, ' ');
    }
}

TEST_F(TextStart, TextAttrIsTheCellUnderTheCursorWithoutItsBlinkBit) {
    // Index 3 * 80 + 9 is the zero-based row 3 and column 9 where the cursor is put below. The
    // start reads this cell, so it has to be written before the restart; 0x87 loses its top bit
    // and becomes 0x07.
    host::video::cells[3 * 80 + 9].attr = 0x87;
    host::video::cells[3 * 80 + 9].ch = 'q';
    host::video::cursorColumn = 9;
    host::video::cursorRow = 3;
    restartOn(host::COLOUR_DISPLAY);
    EXPECT_EQ(screen::TEXTATTR, 0x07);
    EXPECT_EQ(screen::NORMALATTR, 0x07);

    // Covers the screen in another character and attribute, so the blanks in 0x07 checked below
    // can come from nothing but CLRSCR.
    screen::FILLSCREEN(1, 1, 80, 25, 15, 8, 'x');
    screen::CLRSCR();
    for (int row = 1; row <= 25; ++row) {
        ASSERT_EQ(rowText(row), std::string(80, ' ')) << row;
        ASSERT_EQ(rowAttrs(row).find_first_not_of("07"), std::string::npos) << row;
    }
    EXPECT_EQ(screen::WHEREXY(), 0x0101);
}

// The two corrections do not follow one another. A recorded 0x0067 becomes 0x0607 even in mode 7,
// where a recorded 0x0607 becomes 0x0B0C.
TEST_F(TextStart, RecordedCursorShapesAreCorrected) {
    const struct { host::DisplayFacts facts; uint8_t start, end; uint16_t shape; } cases[] = {
        {host::MONOCHROME_DISPLAY, 0x06, 0x07, 0x0B0C},  // a colour underline recorded in mode 7
        {host::COLOUR_DISPLAY, 0x06, 0x07, 0x0607},
        {host::COLOUR_DISPLAY, 0x00, 0x67, 0x0607},
        {host::MONOCHROME_DISPLAY, 0x00, 0x67, 0x0607},
        {host::COLOUR_DISPLAY, 0x20, 0x00, 0x2000},      // a hidden cursor stays hidden
    };
    for (const auto& c : cases) {
        // The shape is recorded before the restart because the correction is made during the
        // start.
        host::video::cursorStart = c.start;
        host::video::cursorEnd = c.end;
        restartOn(c.facts);
        EXPECT_EQ(screen::CURSORTYPESL(), c.shape) << "mode " << int(c.facts.mode);
    }
}

// Blinking is on before each attempt, so an adapter that cannot switch it is recognised by its
// staying on after SETBLINK(false).
TEST_F(TextStart, BlinkSwitchByAdapter) {
    const struct { host::DisplayFacts facts; bool switches; } cases[] = {
        {host::COLOUR_DISPLAY, true},
        {host::MONOCHROME_DISPLAY, true},
        {{3, 80, 25, 0, host::ADAPTER_EGA}, true},
        {{3, 80, 25, 0, host::ADAPTER_MCGA}, true},
        {{3, 80, 25, 0, host::ADAPTER_CGA}, true},
        {{4, 40, 25, 0, host::ADAPTER_CGA}, false},  // a CGA outside the text modes
        {{3, 80, 25, 0, host::ADAPTER_PGC}, false},
    };
    for (const auto& c : cases) {
        restartOn(c.facts);
        host::video::blink = true;
        screen::SETBLINK(false);
        EXPECT_EQ(host::video::blink, !c.switches) << "adapter " << int(c.facts.adapter);
        screen::SETBLINK(true);
        EXPECT_TRUE(host::video::blink);
    }
}

// The border is the attribute's high four bits: 0x6F gives 6 and 0xE0 gives 14. With blinking on,
// the colour display drops the top bit, so 0xE0 gives 6, but the CGA keeps it and 0xC0 still gives
// 12.
TEST_F(TextStart, BorderTakesTheAttributesBackground) {
    const struct { host::DisplayFacts facts; bool blink; uint8_t attr, border; } cases[] = {
        {host::COLOUR_DISPLAY, false, 0x00, 0},
        {host::COLOUR_DISPLAY, false, 0x1F, 1},
        {host::COLOUR_DISPLAY, false, 0x6F, 6},
        {host::COLOUR_DISPLAY, false, 0xE0, 14},
        {host::COLOUR_DISPLAY, true, 0xE0, 6},   // bright colours need blinking off
        {{3, 80, 25, 0, host::ADAPTER_EGA}, false, 0x90, 9},
        {{3, 80, 25, 0, host::ADAPTER_CGA}, true, 0xC0, 12},
        {host::MONOCHROME_DISPLAY, false, 0x40, 3},  // mode 7 has no border: left as it was
        {{3, 80, 25, 0, host::ADAPTER_MCGA}, false, 0x40, 3},
    };
    for (const auto& c : cases) {
        restartOn(c.facts);
        // No case that sets the border expects 3, so finding 3 afterwards means that SETCRTBORDER
        // left it alone. It is set after the restart, which keeps the start from affecting it.
        host::video::border = 3;
        host::video::blink = c.blink;
        screen::SETCRTBORDER(c.attr);
        EXPECT_EQ(host::video::border, c.border) << "attribute " << std::hex << int(c.attr);
    }
}

}  // namespace
