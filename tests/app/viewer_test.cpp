// The article viewer: its frame, help line and arrows with and without a mouse, the
// page rows, the key table, scrolling by holding the left button on an arrow, and the
// two ways out.
#include "app/viewer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/issues.h"
#include "fixture.h"
#include "screen/text.h"
#include "support/text.h"

using host::scripted::rowAttrs;
using host::scripted::rowText;

namespace {

std::string padded(const std::string& text) { return text + blanks(76 - int(text.size())); }

const std::string PATTERNROW = rep(80, "░");
const std::string PATTERNATTRS = rep(80, "30");
const std::string MENUFOOTER = blanks(21) + "Select article/review you want to view" + blanks(21);

class Viewer : public AppFixture {
protected:
    WatchedHost watched;

    void SetUp() override {
        AppFixture::SetUp();
        host::setBackend(&watched);
        app::FILETOREAD = "7";
        // What the article menu leaves: the pattern, and its footer on row 25.
        screen::FILLSCREEN(1, 1, 80, 25, screen::BLACK, screen::CYAN, '\xB0');
        screen::WRITEAT(1, 25, screen::BLACK, screen::YELLOW, MENUFOOTER);
    }

    // Lines "  line 1" to "  line <count>", as a loader stores them.
    static void storeLines(uint16_t count) {
        app::DISPOSELINES();
        for (uint16_t n = 1; n <= count; ++n) app::S[n] = util::STRINGTOHEAP("  line " + std::to_string(n));
        app::TOTALLINES = count;
    }

    int view(uint16_t first) {
        app::STARTLINE = first;
        return run(app::DISPLAYPICK);
    }

    // The page as it should read with `first` in its top row.
    static void expectPage(uint32_t first) {
        for (int row = 3; row <= 23; ++row) {
            const uint32_t line = first + uint32_t(row - 3);
            const bool shown = line >= 1 && line <= app::TOTALLINES;
            EXPECT_EQ(rowText(row, 3, 78), padded(shown ? "  line " + std::to_string(line) : ""))
                << "row " << row << " with line " << first << " on top";
        }
    }

    // The number of the line in the top row, 0 when it is blank.
    static int topLine() {
        const std::string text = rowText(3, 3, 78);
        const size_t at = text.find("line ");
        return at == std::string::npos ? 0 : std::stoi(text.substr(at + 5));
    }
};

class ViewerWithMouse : public Viewer {
protected:
    ViewerWithMouse() { withMouse = true; }
};

// The frame after a page move: the moves redraw the page only, never the frame, the
// arrows or the help line.
class ViewerFrame : public Viewer, public ::testing::WithParamInterface<bool> {
protected:
    ViewerFrame() { withMouse = GetParam(); }
};

TEST_P(ViewerFrame, FrameHelpLineAndArrows) {
    const bool mouse = GetParam();
    storeLines(30);
    watched.key(input::KEY_DOWN);

    EXPECT_EQ(view(1), STILL_WAITING);

    EXPECT_EQ(rowText(1), blanks(34) + "Quillory #7" + blanks(35));
    EXPECT_EQ(rowAttrs(1), rep(80, "4F"));
    EXPECT_EQ(rowText(2), "░╒" + rep(76, "═") + (mouse ? "↑" : "╕") + "░");
    EXPECT_EQ(rowText(24), "░╘" + rep(76, "═") + (mouse ? "↓" : "╛") + "░");
    for (int row : {2, 24}) EXPECT_EQ(rowAttrs(row), "30" + rep(78, "1E") + "30") << "row " << row;
    for (int row = 3; row <= 23; ++row) {
        EXPECT_EQ(rowText(row, 1, 2) + rowText(row, 79, 80), "░││░") << "row " << row;
        EXPECT_EQ(rowAttrs(row), "301E" + rep(76, "1F") + "1E30") << "row " << row;
    }
    expectPage(2);

    // Row 25 is the help line alone, in its colours from end to end: nothing of the
    // menu's longer footer stays beside it.
    if (mouse) {
        EXPECT_EQ(rowText(25), blanks(5) + " Use keypad/mouse points to scroll - Esc/right mouse button to exit " +
                                   blanks(7));
        EXPECT_EQ(rowAttrs(25), rep(80, "E0"));
    } else {
        EXPECT_EQ(rowText(25), blanks(21) + " Use keypad to scroll - Esc to exit " + blanks(23));
        EXPECT_EQ(rowAttrs(25), rep(80, "A0"));
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutMouse, ViewerFrame, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Mouse" : "NoMouse"; });

TEST_F(Viewer, RowsAreCutAtTheFrameAndFilledUp) {
    const std::string longLine = "  " + rep(10, "0123456789");
    app::S[1] = util::STRINGTOHEAP(longLine);
    app::S[2] = nullptr;  // a line the heap had no room for
    app::S[3] = util::STRINGTOHEAP("  tab\there, bell\a");
    app::S[4] = util::STRINGTOHEAP(rep(76, "x"));
    app::TOTALLINES = 4;

    EXPECT_EQ(view(1), STILL_WAITING);

    EXPECT_EQ(rowText(3, 2, 79), "│" + longLine.substr(0, 76) + "│");
    EXPECT_EQ(rowText(4, 2, 79), "│" + blanks(76) + "│");
    // Control characters are cells like any other: they show as their glyphs.
    EXPECT_EQ(rowText(5, 3, 78), "  tab○here, bell•" + blanks(76 - 17));
    EXPECT_EQ(rowText(6, 2, 79), "│" + rep(76, "x") + "│");
    for (int row = 7; row <= 23; ++row) EXPECT_EQ(rowText(row, 3, 78), blanks(76)) << "row " << row;
}

// T is TOTALLINES, F the line in the top row before the key.
TEST_F(Viewer, KeyTable) {
    using namespace input;
    const struct {
        uint16_t total, first, key, expected;
    } cases[] = {
        // Up never looks at T.
        {100, 10, KEY_UP, 9}, {100, 1, KEY_UP, 1}, {5, 3, KEY_UP, 2},
        // Down keeps the last page ending on line T at the latest.
        {100, 10, KEY_DOWN, 11}, {100, 79, KEY_DOWN, 80}, {100, 80, KEY_DOWN, 80},
        {100, 95, KEY_DOWN, 80}, {22, 1, KEY_DOWN, 2}, {22, 2, KEY_DOWN, 2},
        {21, 1, KEY_DOWN, 1}, {5, 3, KEY_DOWN, 3},
        // PgUp
        {100, 22, KEY_PGUP, 1}, {100, 30, KEY_PGUP, 9}, {100, 21, KEY_PGUP, 1}, {100, 95, KEY_PGUP, 74},
        {5, 5, KEY_PGUP, 1},
        // PgDn
        {100, 1, KEY_PGDN, 22}, {100, 59, KEY_PGDN, 80}, {100, 60, KEY_PGDN, 80}, {42, 1, KEY_PGDN, 22},
        {21, 1, KEY_PGDN, 1},
        // Ctrl-PgUp and Ctrl-PgDn
        {100, 50, KEY_CTRL_PGUP, 1}, {100, 1, KEY_CTRL_PGDN, 80}, {22, 1, KEY_CTRL_PGDN, 2},
        {21, 5, KEY_CTRL_PGDN, 5},
        // Home and End as Ctrl-PgUp and Ctrl-PgDn; End leaves a page past the end (a title
        // on line 95 of 100 opens on lines 95 to 100) for the last full page.
        {100, 50, KEY_HOME, 1}, {100, 95, KEY_END, 80}, {100, 1, KEY_END, 80}, {21, 5, KEY_END, 5},
        // Word arithmetic: one line past the top of the word range is line 0.
        {100, 65535, KEY_DOWN, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("T " + std::to_string(c.total) + ", F " + std::to_string(c.first) + ", key " +
                     std::to_string(c.key));
        storeLines(c.total);
        watched.key(c.key);
        EXPECT_EQ(view(c.first), STILL_WAITING);
        expectPage(c.expected);
    }
}

// An accepted key redraws the page even when it does not move it; any other key word
// is dropped without a redraw, and the viewer goes on polling.
TEST_F(Viewer, KeysOutsideTheTableAreDropped) {
    using namespace input;
    const struct {
        uint16_t key;
        bool accepted;
    } cases[] = {
        {KEY_HOME, true}, {KEY_UP, true}, {0x7500 /* Ctrl-End */, false}, {KEY_LEFT, false}, {KEY_RIGHT, false},
        {KEY_ENTER, false}, {KEY_F1, false}, {0x1E61 /* a */, false}, {0x0E08 /* backspace */, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key));
        storeLines(100);
        bool spoilt = false;
        watched.onIdle = [&spoilt] {
            if (!spoilt) screen::WRITEAT(3, 3, screen::WHITE, screen::BLUE, rep(76, "X"));
            spoilt = true;
        };
        watched.key(c.key, 20);

        EXPECT_EQ(view(1), STILL_WAITING);

        EXPECT_EQ(rowText(3, 3, 78), c.accepted ? padded("  line 1") : rep(76, "X"));
        watched.onIdle = nullptr;
    }
}

// An issue line of 200 characters, each the last digit of its column; the page moves
// along it by 8 columns a key, and the frame's top line says where it stands.
class ViewerSideways : public Viewer {
protected:
    static std::string digits(int from, int to) {
        std::string text;
        for (int column = from; column <= to; ++column) text += char('0' + column % 10);
        return text;
    }
    static std::string topLine(int column) {
        if (column == 1) return "╒" + rep(76, "═") + "╕";
        const std::string label = " ►col " + std::to_string(column) + " ";
        return "╒" + rep(75 - (int(label.size()) - 2), "═") + label + "═╕";
    }
};

TEST_F(ViewerSideways, RightAndLeftMoveThePageAlongTheLongestLine) {
    using namespace input;
    const struct {
        std::vector<uint16_t> keys;
        int column;  // of the issue line, in the page's first text cell
        int top;     // the line in the page's top row
    } cases[] = {
        {{}, 1, 1},
        {{KEY_RIGHT}, 9, 1},
        {{KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_LEFT}, 17, 1},
        {{KEY_LEFT}, 1, 1},
        // As far as shows the longest line's end: 200 - 74 = 126, so column 129.
        {std::vector<uint16_t>(20, KEY_RIGHT), 129, 1},
        // Up and down the page stays where it stands sideways.
        {{KEY_RIGHT, KEY_DOWN}, 9, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.keys.size()) + " keys, column " + std::to_string(c.column));
        storeLines(30);
        util::DISPOSESTRING(app::S[1]);
        app::S[1] = util::STRINGTOHEAP("  " + digits(1, 200));
        for (uint16_t key : c.keys) watched.key(key, 20);

        EXPECT_EQ(view(1), STILL_WAITING);

        EXPECT_EQ(rowText(2, 2, 79), topLine(c.column));
        EXPECT_EQ(rowAttrs(2, 2, 79), rep(78, "1E"));
        const std::string line1 = digits(c.column, std::min(200, c.column + 73));
        const std::string line2 = c.column == 1 ? "line 2" : "";
        EXPECT_EQ(rowText(3, 3, 78), padded("  " + (c.top == 1 ? line1 : line2)));
        EXPECT_EQ(rowText(4, 3, 78), padded(c.top == 1 ? "  " + line2 : ""));
    }
}

// Only a line longer than the 74 characters the page shows makes Right and Left keys
// of the viewer; in an issue whose lines all fit they are dropped as any other.
TEST_F(ViewerSideways, OnlyALineWiderThanThePageMakesThemKeys) {
    for (const int longest : {74, 75}) {
        SCOPED_TRACE("longest line " + std::to_string(longest));
        storeLines(30);
        util::DISPOSESTRING(app::S[7]);
        app::S[7] = util::STRINGTOHEAP("  " + digits(1, longest));
        bool spoilt = false;
        watched.onIdle = [&spoilt] {
            if (!spoilt) screen::WRITEAT(3, 3, screen::WHITE, screen::BLUE, rep(76, "X"));
            spoilt = true;
        };
        watched.key(input::KEY_RIGHT, 20);

        EXPECT_EQ(view(1), STILL_WAITING);

        EXPECT_EQ(rowText(3, 3, 78), longest > 74 ? padded("") : rep(76, "X"));
        EXPECT_EQ(rowText(2, 2, 79), topLine(longest > 74 ? 9 : 1));
        watched.onIdle = nullptr;
    }
}

TEST_F(ViewerWithMouse, HoldingTheLeftButtonOnAnArrowScrollsALineAStep) {
    const struct {
        int row;
        int first, limit, step;
    } arrows[] = {{2, 6, 1, -1}, {24, 76, 80, +1}};
    for (const auto& arrow : arrows) {
        SCOPED_TRACE("arrow on row " + std::to_string(arrow.row));
        storeLines(100);
        std::vector<int> tops;
        watched.onPause = [&tops](uint32_t ms) {
            if (ms == 75) tops.push_back(topLine());
        };
        watched.mouse(input::LEFTBUTTON, 79, arrow.row);
        watched.mouse(input::NOBUTTON, 79, arrow.row, 1000);

        EXPECT_EQ(view(uint16_t(arrow.first)), STILL_WAITING);

        // One line a step until the end, then the page stays; each step waits 75 ms,
        // so a second of holding makes at most 13 of them, and releasing stops them.
        ASSERT_GE(tops.size(), 8u);
        EXPECT_LE(tops.size(), 1000u / 75 + 1);
        for (size_t i = 0; i < tops.size(); ++i) {
            const int moved = arrow.first + arrow.step * int(i);
            EXPECT_EQ(tops[i], arrow.step < 0 ? std::max(moved, arrow.limit) : std::min(moved, arrow.limit))
                << "step " << i;
        }
        expectPage(uint32_t(arrow.limit));
        watched.onPause = nullptr;
    }
}

TEST_F(ViewerWithMouse, LeftButtonAnywhereButTheArrowsDoesNothing) {
    const struct {
        int column, row;
    } cells[] = {{2, 2}, {40, 2}, {78, 2}, {80, 2}, {2, 12}, {79, 12}, {79, 23}, {40, 24}, {40, 12}, {79, 25}};
    for (const auto& cell : cells) {
        SCOPED_TRACE("column " + std::to_string(cell.column) + ", row " + std::to_string(cell.row));
        storeLines(100);
        watched.pauses.clear();
        watched.mouse(input::LEFTBUTTON, cell.column, cell.row);
        watched.mouse(input::NOBUTTON, cell.column, cell.row, 500);

        EXPECT_EQ(view(10), STILL_WAITING);

        expectPage(10);
        EXPECT_TRUE(watched.pauses.empty());
    }
}

// The click that opened the viewer may still be going on: held on, even dragged onto an
// arrow, it scrolls nothing and does not leave; released and pressed again, it counts.
TEST_F(ViewerWithMouse, AButtonDownWhenTheViewerStartsCountsOnlyWhenPressedAgain) {
    const struct {
        const char* what;
        uint16_t held;
        std::vector<std::pair<uint16_t, int>> later;  // buttons and row at column 79, 100 ms apart
        int result;
        bool scrolls;
    } cases[] = {
        {"left dragged onto the down arrow", input::LEFTBUTTON, {{input::LEFTBUTTON, 24}}, STILL_WAITING, false},
        {"left let go on the arrow and pressed again", input::LEFTBUTTON,
         {{input::LEFTBUTTON, 24}, {input::NOBUTTON, 24}, {input::LEFTBUTTON, 24}}, STILL_WAITING, true},
        {"right held on", input::RIGHTBUTTON, {{input::RIGHTBUTTON, 12}}, STILL_WAITING, false},
        // A press report for the right button while it is down: its release was lost.
        {"right let go and pressed again", input::RIGHTBUTTON, {{input::NOBUTTON, 12}, {input::RIGHTBUTTON, 12}},
         RETURNED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeLines(100);
        host::mouse::report(c.held, 40 * 8, 11 * 8);
        host::pump();
        ASSERT_TRUE(input::MOUSEPRESSED());
        for (const auto& [buttons, row] : c.later) watched.mouse(buttons, 79, row, 100);
        EXPECT_EQ(view(10), c.result);
        if (c.result == STILL_WAITING) {
            EXPECT_EQ(topLine() > 10, c.scrolls) << "top line " << topLine();
        }
        watched.mouse(input::NOBUTTON, 79, 12);
        host::pump();
    }
}

// Esc and the right button draw the page once more, then a held button gets its pause
// and the pattern covers the whole screen.
TEST_F(ViewerWithMouse, EscAndTheRightButtonEndTheViewer) {
    const struct {
        const char* what;
        uint16_t held;  // buttons down when the viewer ends
        bool escKey;
    } cases[] = {
        {"Esc", input::NOBUTTON, true},
        {"Esc with the center button held", input::CENTERBUTTON, true},
        {"right button", input::RIGHTBUTTON, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeLines(100);
        watched.pauses.clear();
        // A row of the page spoilt while the viewer waits: only a redraw mends it.
        bool spoilt = false;
        watched.onIdle = [&spoilt] {
            if (!spoilt) screen::WRITEAT(3, 3, screen::WHITE, screen::BLUE, rep(76, "X"));
            spoilt = true;
        };
        std::string pageAtPause;
        watched.onPause = [&pageAtPause](uint32_t ms) {
            if (ms == 200) pageAtPause = rowText(3, 3, 78);
        };
        if (c.held != input::NOBUTTON) watched.mouse(c.held, 40, 12, 20);
        if (c.escKey) watched.key(input::KEY_ESC, 20);

        EXPECT_EQ(view(10), RETURNED);

        if (c.held != input::NOBUTTON) {
            EXPECT_EQ(watched.pauses, std::vector<uint32_t>{200});
            EXPECT_EQ(pageAtPause, padded("  line 10"));
        } else {
            EXPECT_TRUE(watched.pauses.empty());
        }
        for (int row = 1; row <= 25; ++row) {
            EXPECT_EQ(rowText(row), PATTERNROW) << "row " << row;
            EXPECT_EQ(rowAttrs(row), PATTERNATTRS) << "row " << row;
        }
        EXPECT_FALSE(input::WAITFORBUTTONRELEASE);
        watched.onIdle = nullptr;
        watched.onPause = nullptr;
        watched.mouse(input::NOBUTTON, 40, 12);
        host::pump();
    }
}

}  // namespace
