// The frame the browser page draws: the pointer laid over its cell by the two masks
// (never into display memory), the cursor's scan lines on a 16-line cell, the border
// and the blink switch, at the byte offsets the page reads.
#include <gtest/gtest.h>

#include "host/web/frame.h"
#include "support/host_fixture.h"

namespace {

using host::web::Frame;

class WebFrame : public HostFixture {
protected:
    WebFrame() { withMouse = true; }
    Frame frame;

    host::Cell shownAt(int index) const { return {frame.bytes[2 * index], frame.bytes[2 * index + 1]}; }
};

TEST_F(WebFrame, PointerIsDrawnByItsMasksAndNeverStored) {
    struct Masks { uint16_t screen, cursor; host::Cell shown; };
    const Masks cases[] = {
        {0xFFFF, 0x7700, {'A', 0x68}},   // the reader's: the colours' low bits inverted
        {0x00FF, 0x7000, {'A', 0x70}},   // a new attribute, the character kept
        {0x0000, 0x4F18, {0x18, 0x4F}},  // a cell of its own
    };
    const host::Cell under{'A', 0x1F};
    const int index = 24 * host::SCREEN_COLUMNS + 79;  // the last cell
    host::video::put(index, under);
    ASSERT_TRUE(host::mouse::resetDriver());
    host::mouse::setPosition(79 * 8, 24 * 8 + 7);      // anywhere inside the cell
    host::mouse::show();
    for (const Masks& masks : cases) {
        host::mouse::setTextCursor(masks.screen, masks.cursor);
        host::web::compose(frame);
        EXPECT_EQ(shownAt(index), masks.shown) << std::hex << masks.screen << " " << masks.cursor;
        EXPECT_EQ(frame.bytes[host::web::POINTER_SHOWN], 1);
        EXPECT_EQ(host::video::cells[index], under);
    }
    host::mouse::hide();
    host::web::compose(frame);
    EXPECT_EQ(shownAt(index), under);
    EXPECT_EQ(frame.bytes[host::web::POINTER_SHOWN], 0);
}

TEST_F(WebFrame, CursorLinesOnTheVgaCell) {
    struct Case { uint8_t start, end; bool mono; uint8_t top, bottom; };
    const Case cases[] = {
        {6, 7, false, 13, 14},   // the colour underline, where the VGA draws it
        {0, 7, false, 0, 14},    // a block
        {4, 7, false, 8, 14},    // the lower half
        {12, 13, true, 12, 13},  // mode 7's underline keeps its lines
        {0x26, 7, false, 13, 14},// the hide bit is not part of the line
    };
    for (const Case& c : cases) {
        uint8_t top = 0, bottom = 0;
        host::web::cursorLines(c.start, c.end, c.mono, top, bottom);
        EXPECT_EQ(top, c.top) << int(c.start) << "-" << int(c.end);
        EXPECT_EQ(bottom, c.bottom) << int(c.start) << "-" << int(c.end);
    }
}

TEST_F(WebFrame, CarriesCursorBorderAndBlinkAtTheirOffsets) {
    using namespace host::web;
    host::video::cursorColumn = 3;
    host::video::cursorRow = 7;
    host::video::border = 0x1C;  // only the low four bits are a colour
    host::video::blink = false;
    compose(frame);
    EXPECT_EQ(frame.bytes[CURSOR_COLUMN], 3);
    EXPECT_EQ(frame.bytes[CURSOR_ROW], 7);
    EXPECT_EQ(frame.bytes[CURSOR_TOP], 13);
    EXPECT_EQ(frame.bytes[CURSOR_BOTTOM], 14);
    EXPECT_EQ(frame.bytes[CURSOR_SHOWN], 1);
    EXPECT_EQ(frame.bytes[BORDER], 0x0C);
    EXPECT_EQ(frame.bytes[BLINK], 0);

    host::video::cursorStart |= 0x20;  // hidden
    compose(frame);
    EXPECT_EQ(frame.bytes[CURSOR_SHOWN], 0);
    host::video::cursorStart = 7;      // start below end: a VGA shows no cursor
    host::video::cursorEnd = 6;
    compose(frame);
    EXPECT_EQ(frame.bytes[CURSOR_SHOWN], 0);
    host::video::cursorStart = 6;
    host::video::cursorEnd = 7;
    host::video::cursorRow = 25;       // off the screen
    compose(frame);
    EXPECT_EQ(frame.bytes[CURSOR_SHOWN], 0);
}

TEST_F(WebFrame, CursorOnACellOfOneColourIsNotShown) {
    struct Case { uint8_t attribute; bool blink, shown; };
    const Case cases[] = {
        {0x07, false, true},
        {0x11, false, false},  // blue on blue
        {0x99, false, false},  // bright blue on bright blue
        {0x91, false, true},   // blue on bright blue
        {0x91, true, false},   // with blinking on, bit 7 is not part of the background
    };
    host::video::cursorColumn = 0;
    host::video::cursorRow = 0;
    for (const Case& c : cases) {
        host::video::put(0, {'x', c.attribute});
        host::video::blink = c.blink;
        host::web::compose(frame);
        EXPECT_EQ(frame.bytes[host::web::CURSOR_SHOWN], c.shown) << std::hex << int(c.attribute) << " " << c.blink;
    }
}

}  // namespace
