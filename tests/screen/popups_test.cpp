#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "host/heap.h"
#include "host/scripted/scripted_host.h"
#include "host/video.h"
#include "screen/popups.h"
#include "screen/text.h"
#include "screen_snapshot.h"
#include "util/heap_strings.h"
#include "support/text.h"

namespace {

using host::scripted::cellAt;
using host::scripted::rowAttrs;
using host::scripted::rowText;

struct Rect {
    int left, top, right, bottom;
    friend bool operator==(const Rect&, const Rect&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Rect& r) {
        return out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    }
};

constexpr uint8_t BACKGROUND_CH = '.';
constexpr uint8_t BACKGROUND_ATTR = 0x07;
constexpr uint8_t POPUP_ATTR = 0x4F;  // white on red
constexpr uint8_t DOUBLE_UPPER_LEFT = 201, DOUBLE_LOWER_RIGHT = 188;

void paintBackground() {
    for (host::Cell& cell : host::video::cells) cell = host::Cell{BACKGROUND_CH, BACKGROUND_ATTR};
}

// The one double-lined box on a plain background, and whether the screen is exactly
// that: every cell of the box in the popup colour, its inside blank, the rest untouched.
struct Frame {
    Rect box{-1, -1, -1, -1};
    bool clean = false;
};

Frame findFrame() {
    Frame frame;
    int corners = 0;
    for (int row = 1; row <= host::SCREEN_ROWS; ++row) {
        for (int column = 1; column <= host::SCREEN_COLUMNS; ++column) {
            const uint8_t ch = cellAt(column, row).ch;
            if (ch == DOUBLE_UPPER_LEFT) {
                frame.box.left = column;
                frame.box.top = row;
                ++corners;
            }
            if (ch == DOUBLE_LOWER_RIGHT) {
                frame.box.right = column;
                frame.box.bottom = row;
                ++corners;
            }
        }
    }
    if (corners != 2) return frame;
    const Rect& b = frame.box;
    frame.clean = true;
    for (int row = 1; row <= host::SCREEN_ROWS; ++row) {
        for (int column = 1; column <= host::SCREEN_COLUMNS; ++column) {
            const host::Cell cell = cellAt(column, row);
            const bool inBox = column >= b.left && column <= b.right && row >= b.top && row <= b.bottom;
            const bool inside = column > b.left && column < b.right && row > b.top && row < b.bottom;
            if (inBox ? cell.attr != POPUP_ATTR || (inside && cell.ch != ' ')
                      : cell != host::Cell{BACKGROUND_CH, BACKGROUND_ATTR})
                frame.clean = false;
        }
    }
    return frame;
}

// The machine of the tests, noting the screen each time it is shown: the growing box
// shows every frame once before it pauses.
class FrameRecorder : public host::scripted::ScriptedHost {
public:
    std::vector<Frame> frames;
    void present() override {
        ScriptedHost::present();
        frames.push_back(findFrame());
    }
};

std::vector<Rect> boxesOf(const std::vector<Frame>& frames) {
    std::vector<Rect> boxes;
    for (const Frame& frame : frames) boxes.push_back(frame.box);
    return boxes;
}

class PopupTest : public ScreenFixture {
protected:
    FrameRecorder recorder;

    void useRecorder() { host::setBackend(&recorder); }

    static void placeCursor(uint8_t column, uint8_t row, uint8_t start, uint8_t end) {
        screen::GOTOXYABS(column, row);
        screen::SETCURSORSIZE(start, end);
    }
};

TEST_F(PopupTest, OpeningDrawsTheBoxOverTheScreenAndLeavesTheCursor) {
    paintPattern();
    placeCursor(7, 3, 6, 7);
    screen::MKWIN(20, 12, 60, 16, screen::WHITE, screen::RED, 2);

    EXPECT_EQ(rowText(12, 20, 60), "╔" + rep(39, "═") + "╗");
    for (int row = 13; row <= 15; ++row) EXPECT_EQ(rowText(row, 20, 60), "║" + std::string(39, ' ') + "║");
    EXPECT_EQ(rowText(16, 20, 60), "╚" + rep(39, "═") + "╝");
    for (int row = 12; row <= 16; ++row) EXPECT_EQ(rowAttrs(row, 20, 60), rep(41, "4F"));
    // Only the rectangle is drawn.
    EXPECT_NE(cellAt(19, 12).attr, POPUP_ATTR);
    EXPECT_NE(cellAt(61, 16).attr, POPUP_ATTR);

    EXPECT_EQ(screen::W_ERROR, 0);
    EXPECT_EQ(screen::WINDOWCOUNTER, 1);
    EXPECT_EQ(screen::WHEREXABS(), 7);
    EXPECT_EQ(screen::WHEREYABS(), 3);
    EXPECT_EQ(screen::CURSORTYPESL(), 0x0607);
}

// Removing brings back the cells and the cursor's place; its shape comes back as the
// low four bits of each line, so a hidden cursor returns visible.
TEST_F(PopupTest, RemovingPutsBackEveryCellAndTheCursor) {
    struct Case {
        const char* what;
        bool growing;
        uint8_t start, end;
        uint16_t shapeAfter;
    };
    const Case cases[] = {
        {"underline, drawn at once", false, 6, 7, 0x0607},
        {"underline, growing", true, 6, 7, 0x0607},
        {"hidden cursor comes back as lines 0 to 0", false, 0x20, 0, 0x0000},
        {"hidden block keeps its low bits", true, 0x20 | 11, 12, 0x0B0C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        paintPattern();
        const std::string before = screenPicture();
        const size_t freeBefore = host::heap::freeBytes();
        placeCursor(7, 3, c.start, c.end);

        if (c.growing) {
            screen::GROWMKWIN(20, 12, 60, 16, screen::WHITE, screen::RED, 2);
        } else {
            screen::MKWIN(20, 12, 60, 16, screen::WHITE, screen::RED, 2);
        }
        EXPECT_EQ(screen::CURSORSTARTLINE(), c.start) << "opening leaves the shape as it is";
        EXPECT_NE(screenPicture(), before);

        placeCursor(40, 14, 1, 2);  // whatever the message screen did meanwhile
        screen::RMWIN();

        EXPECT_EQ(screenPicture(), before);
        EXPECT_EQ(screen::WHEREXABS(), 7);
        EXPECT_EQ(screen::WHEREYABS(), 3);
        EXPECT_EQ(screen::CURSORTYPESL(), c.shapeAfter);
        EXPECT_EQ(screen::WINDOWCOUNTER, 0);
        EXPECT_EQ(screen::W_ERROR, 0);
        EXPECT_EQ(host::heap::freeBytes(), freeBefore);
    }
}

TEST_F(PopupTest, TwoPopupsComeOffNewestFirst) {
    paintPattern();
    const std::string original = screenPicture();
    screen::MKWIN(10, 5, 50, 15, screen::WHITE, screen::RED, 2);
    screen::WRITECENTER(8, screen::YELLOW, screen::BLACK, "first message");
    const std::string withFirst = screenPicture();

    screen::GROWMKWIN(30, 10, 70, 20, screen::WHITE, screen::BLUE, 1);
    EXPECT_EQ(screen::WINDOWCOUNTER, 2);
    screen::RMWIN();
    EXPECT_EQ(screenPicture(), withFirst) << "the second popup took back only its own cells";
    screen::RMWIN();
    EXPECT_EQ(screenPicture(), original);
    EXPECT_EQ(screen::WINDOWCOUNTER, 0);
}

TEST_F(PopupTest, TheEleventhPopupIsDrawnButNotSaved) {
    paintPattern();
    const std::string original = screenPicture();
    const size_t freeBefore = host::heap::freeBytes();
    std::string beforeTenth;
    for (int i = 1; i <= 10; ++i) {
        if (i == 10) beforeTenth = screenPicture();
        screen::MKWIN(i, i, i + 20, i + 5, screen::WHITE, uint8_t(i % 8), 2);
        ASSERT_EQ(screen::W_ERROR, 0);
    }

    EXPECT_FALSE(screen::MKWIN(12, 12, 25, 14, screen::YELLOW, screen::BLUE, 1));  // inside the tenth
    EXPECT_EQ(screen::W_ERROR, 2);
    EXPECT_EQ(screen::WINDOWCOUNTER, 10);
    EXPECT_EQ(rowText(12, 12, 14), "┌──");
    EXPECT_EQ(cellAt(12, 12).attr, 0x1E);

    screen::RMWIN();  // meant for the eleventh, takes the tenth
    EXPECT_EQ(screen::W_ERROR, 0);
    EXPECT_EQ(screen::WINDOWCOUNTER, 9);
    EXPECT_EQ(screenPicture(), beforeTenth);

    for (int i = 1; i <= 9; ++i) screen::RMWIN();
    EXPECT_EQ(screenPicture(), original);
    screen::RMWIN();  // none open: nothing happens
    EXPECT_EQ(screen::WINDOWCOUNTER, 0);
    EXPECT_EQ(screen::W_ERROR, 0);
    EXPECT_EQ(screenPicture(), original);
    EXPECT_EQ(host::heap::freeBytes(), freeBefore);
}

// A popup whose save fails is drawn all the same and leaves nothing on the stack, so
// the removal meant for it takes the popup below.
TEST_F(PopupTest, AFailedSaveDrawsTheBoxAndLeavesTheStackAsItWas) {
    constexpr size_t SMALL_POPUP = sizeof(screen::WINDOWIMAGE) + 3 * 3 * 2;
    constexpr size_t MESSAGE_CELLS = 41 * 5 * 2;
    struct Case {
        const char* what;
        size_t roomAfterFirst;
    };
    const Case cases[] = {
        {"no room for the record", sizeof(screen::WINDOWIMAGE) - 1},
        {"room for the record, not for the cells", sizeof(screen::WINDOWIMAGE) + MESSAGE_CELLS - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::heap::reset(SMALL_POPUP + c.roomAfterFirst);
        screen::resetPopups();
        paintPattern();
        ASSERT_TRUE(screen::MKWIN(1, 1, 3, 3, screen::WHITE, screen::BLUE, 1)) << "on the stack";
        ASSERT_EQ(screen::W_ERROR, 0);
        const size_t freeAfterFirst = host::heap::freeBytes();

        EXPECT_FALSE(screen::GROWMKWIN(20, 12, 60, 16, screen::WHITE, screen::RED, 2)) << "not on the stack";
        EXPECT_EQ(screen::W_ERROR, 3);
        EXPECT_EQ(screen::WINDOWCOUNTER, 1);
        EXPECT_EQ(host::heap::freeBytes(), freeAfterFirst) << "nothing kept of the failed popup";
        EXPECT_EQ(rowText(12, 20, 60), "╔" + rep(39, "═") + "╗");

        screen::RMWIN();
        EXPECT_EQ(screen::WINDOWCOUNTER, 0);
        const std::string actual = screenPicture();
        // The first popup's cells are back; the unsaved box stays where it was drawn.
        paintPattern();
        screen::FBOX(20, 12, 60, 16, screen::WHITE, screen::RED, 2);
        EXPECT_EQ(actual, screenPicture());
    }
}

// Cells past column 80 run on into the next row, cells past the last row are not
// there; either way the popup gives back exactly what it covered.
TEST_F(PopupTest, APopupReachingPastTheScreenGivesBackWhatItCovered) {
    paintPattern();
    const std::string original = screenPicture();
    screen::MKWIN(70, 20, 90, 30, screen::WHITE, screen::RED, 2);
    EXPECT_EQ(screen::W_ERROR, 0);
    EXPECT_EQ(cellAt(10, 21).ch, 187) << "column 90 of row 20 is column 10 of row 21";
    screen::RMWIN();
    EXPECT_EQ(screenPicture(), original);
}

TEST_F(PopupTest, SavedCellsAreRowByRowCharacterThenAttribute) {
    paintPattern();
    uint8_t buffer[3 * 2 * 2];
    screen::PARTSAVE(4, 2, 6, 3, buffer);
    std::vector<uint8_t> expected;
    for (int row = 2; row <= 3; ++row) {
        for (int column = 4; column <= 6; ++column) {
            expected.push_back(cellAt(column, row).ch);
            expected.push_back(cellAt(column, row).attr);
        }
    }
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + sizeof buffer), expected);

    const uint8_t shifted[] = {'a', 0x11, 'b', 0x22, 'c', 0x33, 'd', 0x44, 'e', 0x55, 'f', 0x66};
    screen::PARTRESTORE(10, 5, 12, 6, shifted);
    EXPECT_EQ(rowText(5, 10, 12) + rowText(6, 10, 12), "abcdef");
    EXPECT_EQ(rowAttrs(5, 10, 12) + rowAttrs(6, 10, 12), "112233445566");
}

// Blocks come from the heap one after another at whatever address that gives, so a
// record may sit at any offset.
TEST_F(PopupTest, PopupsWorkWhereverTheHeapPutsTheirRecords) {
    for (size_t offset = 1; offset < 8; ++offset) {
        SCOPED_TRACE(offset);
        host::heap::reset();
        screen::resetPopups();
        void* filler = nullptr;
        ASSERT_TRUE(util::GETMEMCHECK(filler, offset));
        paintPattern();
        const std::string original = screenPicture();
        screen::MKWIN(5, 5, 20, 9, screen::WHITE, screen::RED, 2);
        screen::GROWMKWIN(10, 7, 40, 12, screen::WHITE, screen::RED, 2);
        screen::RMWIN();
        screen::RMWIN();
        EXPECT_EQ(screenPicture(), original);
    }
}

// The frames of the growing box, each shown once before its pause: each is a whole
// box (cleared inside) on the untouched screen, growing from the middle outwards.
TEST_F(PopupTest, TheGrowingBoxShowsItsFramesFromTheMiddleOut) {
    struct Case {
        Rect box;
        size_t frames;
        std::vector<Rect> firstFrames;
        Rect lastFrame;
    };
    const Case cases[] = {
        {{20, 12, 60, 16}, 19, {{39, 13, 42, 16}, {38, 12, 43, 16}, {37, 12, 44, 16}}, {21, 12, 60, 16}},
        {{10, 10, 70, 16}, 29, {{39, 12, 42, 15}, {38, 11, 43, 16}, {37, 10, 44, 16}}, {11, 10, 70, 16}},
        {{10, 8, 70, 17}, 29, {{39, 11, 42, 14}, {38, 10, 43, 15}}, {11, 8, 70, 17}},
        {{3, 8, 77, 19}, 36, {{39, 12, 42, 15}, {38, 11, 43, 16}}, {4, 8, 77, 19}},
        // Tall and narrow: two columns a side per frame, then only the rows grow.
        {{30, 5, 40, 20},
         6,
         {{34, 11, 37, 14}, {32, 10, 39, 15}, {30, 9, 40, 16}, {30, 8, 40, 17}, {30, 7, 40, 18}, {30, 6, 40, 19}},
         {30, 6, 40, 19}},
        // Too small to grow: the full box, one pause, the full box again.
        {{1, 1, 3, 3}, 1, {{1, 1, 3, 3}}, {1, 1, 3, 3}},
    };
    useRecorder();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.box);
        paintBackground();
        recorder.frames.clear();
        screen::GROWFBOX(c.box.left, c.box.top, c.box.right, c.box.bottom, screen::WHITE, screen::RED, 2);

        const std::vector<Rect> boxes = boxesOf(recorder.frames);
        ASSERT_EQ(boxes.size(), c.frames);
        EXPECT_EQ(std::vector<Rect>(boxes.begin(), boxes.begin() + c.firstFrames.size()), c.firstFrames);
        EXPECT_EQ(boxes.back(), c.lastFrame);
        for (const Frame& frame : recorder.frames) EXPECT_TRUE(frame.clean) << frame.box;
        const Frame final = findFrame();
        EXPECT_EQ(final.box, c.box);
        EXPECT_TRUE(final.clean);
    }
}

// A key or a press already there goes first: the box is drawn whole at once, or, when
// it comes during the growth, from the next frame on. Motion alone lets it grow.
TEST_F(PopupTest, WaitingInputOpensTheBoxAtOnce) {
    struct Case {
        const char* what;
        void (*script)(host::scripted::ScriptedHost&);
        size_t frames;
    };
    const Case cases[] = {
        {"a key typed ahead", [](host::scripted::ScriptedHost& h) { h.key(0x1C0D); }, 0},
        {"a press typed ahead", [](host::scripted::ScriptedHost& h) { h.mouse(1, 5, 5); }, 0},
        {"a key 20 ms into the growth", [](host::scripted::ScriptedHost& h) { h.key(0x011B, 20); }, 3},
        {"the pointer moved", [](host::scripted::ScriptedHost& h) { h.mouse(0, 5, 5); }, 19},
    };
    useRecorder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder = FrameRecorder{};
        c.script(recorder);
        paintBackground();
        screen::GROWFBOX(20, 12, 60, 16, screen::WHITE, screen::RED, 2);
        EXPECT_EQ(recorder.frames.size(), c.frames);
        const Frame final = findFrame();
        EXPECT_EQ(final.box, (Rect{20, 12, 60, 16}));
        EXPECT_TRUE(final.clean);
    }
}

TEST_F(PopupTest, TheLargestMessageGrowsInAboutAThirdOfASecond) {
    const uint64_t start = host::now();
    screen::GROWFBOX(3, 8, 77, 19, screen::WHITE, screen::RED, 2);
    const uint64_t took = host::now() - start;
    EXPECT_GE(took, 250u);
    EXPECT_LE(took, 400u);
}

// SPEED is a pause factor taken as a signed 16-bit count of rounds: a product below
// 1 there means no pause, and the frames follow one another unseen.
TEST_F(PopupTest, SpeedSwitchesThePauseOff) {
    struct Case {
        int32_t speed;
        bool pauses;
    };
    const Case cases[] = {{200, true}, {66, true}, {0, false}, {33, false}, {-1, false}};
    useRecorder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        screen::SPEED = c.speed;
        paintBackground();
        recorder.frames.clear();
        const uint64_t start = host::now();
        screen::GROWFBOX(20, 12, 60, 16, screen::WHITE, screen::RED, 2);
        EXPECT_EQ(recorder.frames.size(), c.pauses ? 19u : 0u);
        EXPECT_EQ(host::now() > start, c.pauses);
        EXPECT_EQ(findFrame().box, (Rect{20, 12, 60, 16}));
    }
}

// Where the person asked for less motion, every growing popup opens whole, at once,
// and goes on the stack as any other.
TEST_F(PopupTest, WithMotionReducedTheBoxOpensWholeAtOnce) {
    class ReducedMotion : public FrameRecorder {
        bool motionReduced() override { return true; }
    } reduced;
    host::setBackend(&reduced);
    const Rect boxes[] = {{20, 12, 60, 16}, {10, 10, 70, 16}, {3, 8, 77, 19}, {30, 5, 40, 20}};
    for (const Rect& box : boxes) {
        SCOPED_TRACE(::testing::Message() << box);
        paintBackground();
        reduced.frames.clear();
        const uint64_t start = host::now();
        ASSERT_TRUE(screen::GROWMKWIN(box.left, box.top, box.right, box.bottom, screen::WHITE, screen::RED, 2));
        EXPECT_TRUE(reduced.frames.empty());
        EXPECT_EQ(host::now(), start);
        const Frame shown = findFrame();
        EXPECT_EQ(shown.box, box);
        EXPECT_TRUE(shown.clean);
        screen::RMWIN();
        EXPECT_EQ(rowText(box.top), std::string(host::SCREEN_COLUMNS, '.'));
    }
}

}  // namespace
