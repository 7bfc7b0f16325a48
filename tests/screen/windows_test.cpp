/*
 * Drives the text windows of the screen layer against a scripted host and checks the result in the
 * host's video cells, its cursor and its count of free heap bytes. A window is built by
 * MAKEWINDOW, pushed on a stack and drawn by DISPLAYWINDOW, taken off by ERASETOPWINDOW and freed
 * by DISPOSEWINDOW, in that order. The tests share the screen layer's global state (TEXTATTR,
 * WINDMIN, WINDMAX, CURRENTWINDOW), so they take snapshots of picture, text state and heap before
 * a step and compare them afterwards. Further tests cover a heap that runs short, the plain
 * rectangle save, cell copying and the mapping of colours per display mode.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "host/heap.h"
#include "host/scripted/scripted_host.h"
#include "host/video.h"
#include "screen/heap_record.h"
#include "screen/text.h"
#include "screen/windows.h"
#include "screen_snapshot.h"
#include "util/heap_strings.h"
#include "support/text.h"

namespace {

using host::scripted::cellAt;
using host::scripted::rowAttrs;
using host::scripted::rowText;

// The colours the reader's menus pass: interior, frame, header.
constexpr uint8_t MENU_WINDOW = 0x1F, MENU_FRAME = 0x1E, MENU_HEADER = 0x2F;

// What the screen layer's state reads like at one moment, to compare before and after.
struct TextState {
    uint8_t attr;
    // WINDMIN and WINDMAX pack a corner as row in the high byte and column in the low byte, both
    // counted from 0.
    uint16_t windMin, windMax, position, shape;
    // The defaulted comparison takes in the members declared here, so a new field is compared
    // without further work, provided textState() fills it.
    friend bool operator==(const TextState&, const TextState&) = default;
};

TextState textState() {
    // The order must follow the declaration: the last four are all 16-bit, so swapping two of them
    // would still compile.
    return {screen::TEXTATTR, screen::WINDMIN, screen::WINDMAX, screen::WHEREXY(), screen::CURSORTYPESL()};
}

// The length comes from the size of the array type, not from a terminator, so the bytes are read
// as they stand.
std::string frameChars() { return std::string(screen::FRAMECHARS, sizeof(screen::FRAMEARRAY)); }

class WindowTest : public ScreenFixture {
protected:
    // A window as the pick list builds one: framed, cleared, nothing kept.
    static screen::WINDOWPTR menuWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
        // The expectation below does not stop the test, so a failed build hands null to the
        // caller; DISPLAYWINDOW then answers false.
        screen::WINDOWPTR window = nullptr;
        EXPECT_TRUE(screen::MAKEWINDOW(window, left, top, right, bottom, true, true, false, MENU_WINDOW,
                                       MENU_FRAME, MENU_HEADER, ""));
        return window;
    }

    // Gives a copy of the record to inspect. It goes through load because a heap block may start
    // at any offset, where reading through a plain pointer could be misaligned.
    static screen::WINDOWREC record(screen::WINDOWPTR window) {
        return screen::heaprecord::load<screen::WINDOWREC>(window);
    }
};

class MonochromeWindowTest : public WindowTest {
protected:
    // The display has to be chosen here: SetUp passes it to resetMachine, so a change in a test
    // body would come too late.
    MonochromeWindowTest() { display = host::MONOCHROME_DISPLAY; }
};

TEST_F(WindowTest, AMenuWindowIsDrawnCellByCell) {
    paintPattern();
    const std::string original = screenPicture();
    // A copy by value of the whole screen, since the cells themselves change when the window is
    // drawn.
    const std::vector<host::Cell> before(host::video::cells, host::video::cells + host::SCREEN_CELLS);
    screen::SETCURSORSIZE(6, 7);
    screen::WINDOWPTR window = menuWindow(25, 5, 56, 21);
    EXPECT_EQ(screenPicture(), original) << "building draws nothing";
    screen::SETCURSORSIZE(1, 3);  // the shape at display time is not the window's

    ASSERT_TRUE(screen::DISPLAYWINDOW(window));

    // Columns 25 to 56 are 32 cells, so the two corners leave 30 for the line between them.
    EXPECT_EQ(rowText(5, 25, 56), "╒" + rep(30, "═") + "╕");
    // Attributes read as two hex digits per cell, so a row of 32 cells gives 64 characters.
    EXPECT_EQ(rowAttrs(5, 25, 56), rep(32, "1E"));
    for (int row = 6; row <= 20; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(rowText(row, 25, 56), "│" + std::string(30, ' ') + "│");
        EXPECT_EQ(rowAttrs(row, 25, 56), "1E" + rep(30, "1F") + "1E");
    }
    EXPECT_EQ(rowText(21, 25, 56), "╘" + rep(30, "═") + "╛");
    EXPECT_EQ(rowAttrs(21, 25, 56), rep(32, "1E"));
    for (int row = 1; row <= host::SCREEN_ROWS; ++row) {
        for (int column = 1; column <= host::SCREEN_COLUMNS; ++column) {
            const bool covered = column >= 25 && column <= 56 && row >= 5 && row <= 21;
            if (covered) continue;
            // Screen positions count from 1 and the array from 0: column 1 of row 2 is index 80.
            // The fatal check stops at the first wrong cell instead of reporting hundreds.
            ASSERT_EQ(cellAt(column, row), before[(row - 1) * 80 + column - 1]) << column << "," << row;
        }
    }

    // The cursor starts at the first interior cell, one in from the corner at 25,5.
    EXPECT_EQ(screen::WHEREXABS(), 26);
    EXPECT_EQ(screen::WHEREYABS(), 6);
    EXPECT_EQ(screen::CURSORTYPESL(), 0x0607) << "the shape the cursor had when the window was built";
    EXPECT_EQ(screen::TEXTATTR, MENU_WINDOW);
    // Counted from 0, row 5 and column 25 are the screen's row 6 and column 26; the far corner, 19
    // and 54, is row 20 and column 55. The frame lies just outside both.
    EXPECT_EQ(screen::WINDMIN, (5 << 8) | 25);
    EXPECT_EQ(screen::WINDMAX, (19 << 8) | 54);
    EXPECT_EQ(screen::CURRENTWINDOW, window);
    EXPECT_EQ(frameChars(), "\xD5\xD4\xB8\xBE\xCD\xB3") << "the frame in force is put back";
}

// While displayed the window is the text window: clearing and console output stay in
// its interior, in its colour.
TEST_F(WindowTest, TheInteriorIsTheCurrentTextWindow) {
    paintPattern();
    screen::WINDOWPTR window = menuWindow(10, 3, 20, 6);
    ASSERT_TRUE(screen::DISPLAYWINDOW(window));
    // The interior is columns 11 to 19, nine wide, so twelve letters fill one row and the last
    // three wrap to the next.
    screen::WRITE("abcdefghijkl");
    EXPECT_EQ(rowText(4, 10, 20), "│abcdefghi│");
    EXPECT_EQ(rowText(5, 10, 20), "│jkl      │");
    EXPECT_EQ(rowAttrs(5, 11, 13), "1F1F1F");
}

TEST_F(WindowTest, ErasingPutsBackTheCellsAndTheTextState) {
    paintPattern();
    screen::WINDOWPTR window = menuWindow(25, 5, 56, 21);
    // Changed after building and before displaying: what erasing must bring back is the state at
    // display time, not the one at build time.
    screen::WINDOW(2, 2, 70, 23);
    screen::TEXTATTR = 0x3A;
    screen::GOTOXYABS(9, 9);
    screen::SETCURSORSIZE(0x20, 0);
    const std::string original = screenPicture();
    const TextState before = textState();

    ASSERT_TRUE(screen::DISPLAYWINDOW(window));
    // Writing, moving the cursor and changing its shape disturb the state once more, so erasing
    // cannot pass by leaving things as they are.
    screen::WRITE("the entries of a list");
    screen::GOTOXYABS(40, 12);
    screen::SETCURSORSIZE(6, 7);

    // Erasing hands the window back without freeing it; the caller still has to dispose of it.
    EXPECT_EQ(screen::ERASETOPWINDOW(), window);
    EXPECT_EQ(screenPicture(), original);
    EXPECT_EQ(textState(), before);
    EXPECT_EQ(screen::CURRENTWINDOW, nullptr);
    EXPECT_EQ(frameChars(), "\xD5\xD4\xB8\xBE\xCD\xB3");
}

// Building takes the record and the covered cells, displaying takes a stack node on top. The count
// only comes back to its start if the three are returned.
TEST_F(WindowTest, BuildingDisplayingErasingAndDisposingLeavesTheHeapAsItWas) {
    const size_t freeBefore = host::heap::freeBytes();
    screen::WINDOWPTR window = menuWindow(25, 5, 56, 21);
    ASSERT_TRUE(screen::DISPLAYWINDOW(window));
    // The inner call must come first, since a window still on the stack is not freed.
    screen::DISPOSEWINDOW(screen::ERASETOPWINDOW());
    EXPECT_EQ(host::heap::freeBytes(), freeBefore);
}

// The rectangles share columns 20 to 40 and rows 10 to 15. Taking off the upper one must therefore
// show the lower window there, and not what was on the screen before both.
TEST_F(WindowTest, AWindowOverAnotherComesOffFirst) {
    paintPattern();
    const std::string original = screenPicture();
    const TextState before = textState();
    screen::WINDOWPTR lower = menuWindow(5, 3, 40, 15);
    screen::WINDOWPTR upper = menuWindow(20, 10, 70, 20);

    ASSERT_TRUE(screen::DISPLAYWINDOW(lower));
    screen::WRITE("lower");
    // Taken after the write, so the text inside the lower window and the cursor behind it have to
    // survive the upper one too.
    const std::string withLower = screenPicture();
    const TextState inLower = textState();
    ASSERT_TRUE(screen::DISPLAYWINDOW(upper));
    EXPECT_EQ(screen::CURRENTWINDOW, upper);

    EXPECT_EQ(screen::ERASETOPWINDOW(), upper);
    EXPECT_EQ(screen::CURRENTWINDOW, lower);
    EXPECT_EQ(screenPicture(), withLower);
    EXPECT_EQ(textState(), inLower);

    EXPECT_EQ(screen::ERASETOPWINDOW(), lower);
    EXPECT_EQ(screen::CURRENTWINDOW, nullptr);
    EXPECT_EQ(screenPicture(), original);
    EXPECT_EQ(textState(), before);
    EXPECT_EQ(screen::ERASETOPWINDOW(), nullptr) << "nothing left to erase";
    // Both are off the stack by now, so the order of disposal is free.
    screen::DISPOSEWINDOW(upper);
    screen::DISPOSEWINDOW(lower);
}

// Two columns or two rows leave no room inside a frame: the window is all interior.
TEST_F(WindowTest, ANarrowOrFlatWindowHasNoFrame) {
    struct Case {
        uint8_t left, top, right, bottom;
    };
    // In turn two columns, two rows and a single cell.
    const Case cases[] = {{10, 5, 11, 9}, {10, 5, 30, 6}, {10, 5, 10, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.left) << "," << int(c.top) << "-" << int(c.right) << ","
                                          << int(c.bottom));
        paintPattern();
        screen::WINDOWPTR window = menuWindow(c.left, c.top, c.right, c.bottom);
        ASSERT_NE(window, nullptr);
        const screen::WINDOWREC w = record(window);
        EXPECT_FALSE(w.DRAW.FRAMED);
        // Although the call asked for a frame with its own colour, the record holds the interior's
        // attribute and blanks in place of frame characters.
        EXPECT_EQ(w.DRAW.FATTR, w.DRAW.WATTR);
        EXPECT_EQ(std::string(w.FRAME, 6), std::string(6, ' '));

        ASSERT_TRUE(screen::DISPLAYWINDOW(window));
        const int width = c.right - c.left + 1;
        for (int row = c.top; row <= c.bottom; ++row) {
            EXPECT_EQ(rowText(row, c.left, c.right), std::string(width, ' '));
            EXPECT_EQ(rowAttrs(row, c.left, c.right), rep(width, "1F"));
        }
        // With no frame to leave out, the text window is the full rectangle: for 10,5 to 11,9 the
        // limits are 0x0409 and 0x080A.
        EXPECT_EQ(screen::WINDMIN, ((c.top - 1) << 8) | (c.left - 1));
        EXPECT_EQ(screen::WINDMAX, ((c.bottom - 1) << 8) | (c.right - 1));
        // Taken down within the loop so that the next case starts with an empty stack.
        screen::DISPOSEWINDOW(screen::ERASETOPWINDOW());
    }
}

TEST_F(WindowTest, AReversedRectangleIsNoWindow) {
    struct Case {
        uint8_t left, top, right, bottom;
    };
    // Left beyond right, top beyond bottom, then both at once.
    const Case cases[] = {{30, 5, 20, 10}, {10, 15, 30, 5}, {30, 15, 20, 5}};
    const size_t freeBefore = host::heap::freeBytes();
    for (const Case& c : cases) {
        screen::WINDOWPTR window = nullptr;
        EXPECT_FALSE(screen::MAKEWINDOW(window, c.left, c.top, c.right, c.bottom, true, true, false, MENU_WINDOW,
                                        MENU_FRAME, MENU_HEADER, ""));
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(host::heap::freeBytes(), freeBefore);
    }
}

// The second call must change nothing. Saving again would replace the covered cells with the
// window's own picture, and erasing could no longer bring back what lay beneath.
TEST_F(WindowTest, AWindowOnTheScreenCannotBeDisplayedAgain) {
    paintPattern();
    screen::WINDOWPTR window = menuWindow(25, 5, 56, 21);
    ASSERT_TRUE(screen::DISPLAYWINDOW(window));
    screen::WRITE("entries");
    const std::string shown = screenPicture();
    const TextState state = textState();

    EXPECT_FALSE(screen::DISPLAYWINDOW(window));
    EXPECT_EQ(screenPicture(), shown);
    EXPECT_EQ(textState(), state);
    EXPECT_EQ(screen::ERASETOPWINDOW(), window);
    EXPECT_EQ(screen::ERASETOPWINDOW(), nullptr) << "it was on the stack once";
}

// Null is a valid argument to dispose and display, and an empty stack a valid state for erasing;
// none of the three touches screen, text state or heap.
TEST_F(WindowTest, NothingToEraseOrDisposeDoesNothing) {
    paintPattern();
    const std::string original = screenPicture();
    const TextState before = textState();
    const size_t freeBefore = host::heap::freeBytes();
    EXPECT_EQ(screen::ERASETOPWINDOW(), nullptr);
    screen::DISPOSEWINDOW(nullptr);
    EXPECT_FALSE(screen::DISPLAYWINDOW(nullptr));
    EXPECT_EQ(screenPicture(), original);
    EXPECT_EQ(textState(), before);
    EXPECT_EQ(host::heap::freeBytes(), freeBefore);
}

// Freeing a window still on the screen would leave the stack pointing at freed
// memory; it stays until it has been erased.
TEST_F(WindowTest, ADisplayedWindowIsNotFreedUnderTheStack) {
    paintPattern();
    const std::string original = screenPicture();
    const size_t freeBefore = host::heap::freeBytes();
    screen::WINDOWPTR window = menuWindow(25, 5, 56, 21);
    ASSERT_TRUE(screen::DISPLAYWINDOW(window));
    // Measured after displaying, because the stack node has been taken from the heap as well.
    const size_t freeShown = host::heap::freeBytes();

    screen::DISPOSEWINDOW(window);
    EXPECT_EQ(host::heap::freeBytes(), freeShown);
    EXPECT_EQ(screen::ERASETOPWINDOW(), window);
    EXPECT_EQ(screenPicture(), original);
    // The same call as before now frees the window, because it has left the stack.
    screen::DISPOSEWINDOW(window);
    EXPECT_EQ(host::heap::freeBytes(), freeBefore);
}

// Each block is asked for in turn; whichever one is missing, the result is false and
// nothing that was taken stays taken.
TEST_F(WindowTest, AShortHeapGivesFalseAndLeaksNothing) {
    constexpr size_t RECORD = sizeof(screen::WINDOWREC);
    // The covered cells of 25,5 to 56,21: 32 columns by 17 rows at two bytes a cell, 1088 bytes.
    constexpr size_t COVERS = 32 * 17 * 2;
    struct Case {
        const char* what;
        size_t capacity;
    };
    // The sizes stop one byte short of a need. In the last case the record has already been
    // allocated when the cells fail, so it must be given back.
    const Case cases[] = {
        {"empty heap", 0},
        {"no room for the record", RECORD - 1},
        {"no room for the covered cells", RECORD + COVERS - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::heap::reset(c.capacity);
        // Starts as a non-null address, so the null found afterwards proves that the failed call
        // cleared it.
        screen::WINDOWPTR window = reinterpret_cast<screen::WINDOWPTR>(&window);
        EXPECT_FALSE(screen::MAKEWINDOW(window, 25, 5, 56, 21, true, true, false, MENU_WINDOW, MENU_FRAME,
                                        MENU_HEADER, ""));
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(host::heap::freeBytes(), c.capacity);
    }
}

TEST_F(WindowTest, NoRoomForTheStackNodeLeavesTheScreenAlone) {
    constexpr size_t RECORD = sizeof(screen::WINDOWREC);
    constexpr size_t COVERS = 32 * 17 * 2;
    // Building fits and leaves one byte, too little for the node that displaying asks for.
    host::heap::reset(RECORD + COVERS + 1);
    paintPattern();
    const std::string original = screenPicture();
    const TextState before = textState();
    screen::WINDOWPTR window = menuWindow(25, 5, 56, 21);
    ASSERT_NE(window, nullptr);

    EXPECT_FALSE(screen::DISPLAYWINDOW(window));
    EXPECT_EQ(screenPicture(), original);
    EXPECT_EQ(textState(), before);
    EXPECT_EQ(screen::CURRENTWINDOW, nullptr);
    // The failed display left the window off the stack, so it can be freed at once.
    screen::DISPOSEWINDOW(window);
    EXPECT_EQ(host::heap::freeBytes(), RECORD + COVERS + 1);
}

// Blocks come from the heap one after another at whatever address that gives, so a
// record or a stack node may sit at any offset.
TEST_F(WindowTest, WindowsWorkWhereverTheHeapPutsTheirBlocks) {
    // The filler shifts the blocks that follow it by 1 to 7 bytes, which covers the misaligned
    // starts for an 8-byte type.
    for (size_t offset = 1; offset < 8; ++offset) {
        SCOPED_TRACE(offset);
        host::heap::reset();
        // Emptying the heap makes earlier window pointers stale, so the window layer is reset
        // along with it.
        screen::resetWindows();
        void* filler = nullptr;
        ASSERT_TRUE(util::GETMEMCHECK(filler, offset));
        paintPattern();
        const std::string original = screenPicture();
        screen::WINDOWPTR lower = menuWindow(5, 3, 17, 7);   // 130 bytes of covered cells
        // Overlaps the lower window in columns 9 to 17 and rows 5 to 7, so the restored cells
        // depend on both blocks of covered cells.
        screen::WINDOWPTR upper = menuWindow(9, 5, 21, 9);
        ASSERT_TRUE(screen::DISPLAYWINDOW(lower));
        ASSERT_TRUE(screen::DISPLAYWINDOW(upper));
        screen::DISPOSEWINDOW(screen::ERASETOPWINDOW());
        screen::DISPOSEWINDOW(screen::ERASETOPWINDOW());
        EXPECT_EQ(screenPicture(), original);
    }
}

TEST_F(WindowTest, SavingAndRestoringARectangleCanTakeItsOwnBuffer) {
    paintPattern();
    const std::string original = screenPicture();
    const size_t freeBefore = host::heap::freeBytes();
    screen::BUFP buffer = nullptr;
    // With true, the call allocates the buffer itself: 10 columns by 6 rows at two bytes, 120
    // bytes.
    ASSERT_TRUE(screen::SAVEWINDOW(3, 4, 12, 9, true, buffer));
    EXPECT_EQ(host::heap::freeBytes(), freeBefore - 10 * 6 * 2);
    screen::CLEARTEXT(3, 4, 12, 9, screen::BLACK, screen::BLACK);
    // Here true means that the buffer is freed after the copy and the reference set to null.
    screen::RESTOREWINDOW(3, 4, 12, 9, true, buffer);
    EXPECT_EQ(screenPicture(), original);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(host::heap::freeBytes(), freeBefore);

    // One byte less than the rectangle needs, so the save must fail and leave no buffer.
    host::heap::reset(10 * 6 * 2 - 1);
    EXPECT_FALSE(screen::SAVEWINDOW(3, 4, 12, 9, true, buffer));
    EXPECT_EQ(buffer, nullptr);
}

// Cells are copied so that an overlapping copy comes out as if through a separate
// buffer, whichever way the areas overlap.
TEST_F(WindowTest, MovingCellsOverlappingCopiesExactly) {
    struct Case {
        int from, to;
        const char* row;
    };
    // Five cells move by two places. From 0 to 2 a plain front-to-back copy would read A and B
    // again and give ABABABA; from 2 to 0 a back-to-front copy would go wrong. Both directions are
    // therefore needed.
    const Case cases[] = {
        {0, 2, "ABABCDEHIJ"},
        {2, 0, "CDEFGFGHIJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        screen::FASTWRITE(1, 1, 0x07, "ABCDEFGHIJ");
        auto* cells = reinterpret_cast<uint8_t*>(host::video::cells);
        // Read after FASTWRITE, so that its own ten stores are not counted.
        const uint64_t written = host::video::cellsWritten;
        // The addresses are in bytes, two to a cell, while the last argument counts cells.
        screen::MOVESCREEN(cells + 2 * c.from, cells + 2 * c.to, 5);
        EXPECT_EQ(rowText(1, 1, 10), c.row);
        EXPECT_EQ(host::video::cellsWritten - written, 5u) << "stores to the screen are counted";

        uint8_t buffer[10];
        // The same copy in ordinary memory: cells aA, bB and cC move up by one, over bB, cC and
        // dD, and eE stays.
        std::memcpy(buffer, "aAbBcCdDeE", 10);
        screen::MOVESCREEN(buffer, buffer + 2, 3);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 10), "aAaAbBcCeE");
    }
}

// In colour every attribute stands; a monochrome screen has light on black and black
// on light, and the black-and-white modes only grey shades.
TEST_F(MonochromeWindowTest, ColoursAreMappedForTheDisplay) {
    struct Case {
        uint8_t attr, colour, blackAndWhite, monochrome;
    };
    // Bit 0x80 survives the mapping: 0x9F becomes 0x8F in monochrome, where 0x1F becomes 0x0F.
    const Case cases[] = {
        {0x4F, 0x4F, 0x7F, 0x70}, {0x00, 0x00, 0x00, 0x00}, {0x1F, 0x1F, 0x1F, 0x0F}, {0x1E, 0x1E, 0x1F, 0x0F},
        {0x2F, 0x2F, 0x7F, 0x70}, {0x70, 0x70, 0x70, 0x70}, {0x07, 0x07, 0x07, 0x07}, {0x9F, 0x9F, 0x9F, 0x8F},
        {0x01, 0x01, 0x01, 0x01}, {0xF0, 0xF0, 0xF0, 0xF0},
    };
    EXPECT_EQ(screen::CURRENTMODE, screen::MONO) << "found at start from the display";
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << int(c.attr));
        screen::CURRENTMODE = screen::CO80;
        EXPECT_EQ(screen::MAPCOLOR(c.attr), c.colour);
        screen::CURRENTMODE = screen::BW80;
        EXPECT_EQ(screen::MAPCOLOR(c.attr), c.blackAndWhite);
        screen::CURRENTMODE = screen::MONO;
        EXPECT_EQ(screen::MAPCOLOR(c.attr), c.monochrome);
        // A colour Hercules card and a switched-off mapping take every attribute as it is.
        screen::WHICHHERC = screen::HERCINCOLOR;
        // The mode is still MONO here, which would otherwise have turned 0x1F into 0x0F.
        EXPECT_EQ(screen::MAPCOLOR(c.attr), c.attr);
        // Put back first, so that the next check depends on the MAPCOLORS switch alone.
        screen::WHICHHERC = screen::HERCNONE;
        screen::MAPCOLORS = false;
        EXPECT_EQ(screen::MAPCOLOR(c.attr), c.attr);
        // Switched on again for the next case, whose first checks need the mapping.
        screen::MAPCOLORS = true;
    }
}

TEST_F(MonochromeWindowTest, AMenuWindowIsBrightOnBlack) {
    screen::WINDOWPTR window = menuWindow(25, 5, 56, 21);
    ASSERT_TRUE(screen::DISPLAYWINDOW(window));
    EXPECT_EQ(rowAttrs(5, 25, 56), rep(32, "0F"));
    // Frame 0x1E and interior 0x1F both map to 0x0F, so a row through the interior has one
    // attribute from edge to edge.
    EXPECT_EQ(rowAttrs(6, 25, 56), rep(32, "0F"));
    // The record holds the mapped header colour, 0x70 for 0x2F, not the one passed in.
    EXPECT_EQ(record(window).DRAW.HATTR, 0x70);
}

}  // namespace
