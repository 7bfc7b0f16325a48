/*
 * Checks the mouse module against reports of buttons and position: which key word a press or chord
 * gives, how positions map into the mouse window, and what happens without a mouse. MouseFixture
 * has already started the mouse and turned event handling on; after resetMouse() a test has to do
 * both again before a button is seen. Reports use cells counted from 1, while the driver works in
 * pixels. WAITFORBUTTONRELEASE decides whether MOUSEKEYWORD() waits for the release and returns
 * the whole chord, or returns at once so that a held button repeats.
 */
#include <vector>

#include "input_fixture.h"

namespace {

using namespace input;

class MouseTest : public MouseFixture {};

// The buttons are a set of bits: 1 left, 2 right, 4 centre, so 3 is left and right together.
struct Report {
    uint16_t buttons;
    int column, row;
};

// --- Buttons -------------------------------------------------------------------

TEST_F(MouseTest, AClickAlreadyOverIsNotRemembered) {
    machine.click(5, 5);
    DELAY(100);
    host::pump();
    host::pump();
    EXPECT_FALSE(MOUSEPRESSED());
    EXPECT_EQ(run([] { MOUSEKEYWORD(); }), STILL_WAITING);
}

TEST_F(MouseTest, ReportsArrivingInOneReadAreEachSeen) {
    // A terminal read can bring several reports at once; every state among them must
    // meet at least one look, or a quick click or chord is lost.
    struct Case {
        const char* what;
        std::vector<Report> reports;
        uint16_t word;
    };
    const Case cases[] = {
        {"click", {{1, 2, 2}, {0, 2, 2}}, MOUSELFT},
        {"left, then right too", {{1, 2, 2}, {3, 2, 2}, {0, 3, 3}}, MOUSEBOTH},
    };
    for (const Case& c : cases) {
        for (const Report& r : c.reports) {
            // Reported directly, with no pump between, so the release is already in when the first
            // look is taken. Cells become pixels by (cell - 1) * 8: column 2 is pixel 8.
            host::mouse::report(r.buttons, (r.column - 1) * 8, (r.row - 1) * 8);
        }
        EXPECT_FALSE(KEYPRESSED()) << c.what;
        EXPECT_TRUE(MOUSEPRESSED()) << c.what;
        EXPECT_EQ(MOUSEKEYWORD(), c.word) << c.what;
        EXPECT_FALSE(MOUSEPRESSED()) << c.what;
    }
}

// The biggest number of buttons down together gives the word: 1 then 3 grows from one button to
// two and gives MOUSEBOTH, and letting left go first (3 then 2) does not shrink it.
TEST_F(MouseTest, WaitingForReleaseGivesTheBiggestChordHeld) {
    struct Case {
        const char* what;
        std::vector<Report> reports;
        uint16_t word;
    };
    const Case cases[] = {
        {"right alone", {{2, 3, 3}, {0, 4, 4}}, MOUSERT},
        {"center alone", {{4, 3, 3}, {0, 4, 4}}, MOUSECTR},
        {"left, then right too", {{1, 10, 5}, {3, 12, 6}, {0, 20, 7}}, MOUSEBOTH},
        {"left, right too, left up first", {{1, 10, 5}, {3, 12, 6}, {2, 13, 6}, {0, 20, 7}}, MOUSEBOTH},
        {"left, then center too", {{1, 2, 2}, {5, 2, 3}, {0, 2, 4}}, MOUSELFTCTR},
        {"both, then all three", {{3, 2, 2}, {7, 2, 3}, {0, 2, 4}}, MOUSETHREE},
        // A chord of the same size later does not replace the first.
        {"both, then right and center", {{3, 2, 2}, {6, 2, 3}, {0, 2, 4}}, MOUSEBOTH},
        // Once every button of the first chord is up the wait is over, whatever is held.
        {"left, then only right", {{1, 6, 6}, {2, 7, 7}}, MOUSELFT},
    };
    for (const Case& c : cases) {
        resetMouse();
        startMouse();
        ENABLEEVENTHANDLING();
        for (const Report& r : c.reports) machine.mouse(r.buttons, r.column, r.row, 30);
        EXPECT_EQ(MOUSEKEYWORD(), c.word) << c.what;
        // The position is that of the report that ended the wait, not of the press: a chord begun
        // at 10,5 and released at 20,7 gives 20,7.
        const Report& last = c.reports.back();
        EXPECT_EQ(MOUSEKEYWORDX, last.column) << c.what;
        EXPECT_EQ(MOUSEKEYWORDY, last.row) << c.what;
        DELAY(100);
        host::pump();
    }
}

TEST_F(MouseTest, HeldButtonRepeatsWithoutWaitingForRelease) {
    WAITFORBUTTONRELEASE = false;
    // The key after the release is the input the last look waits for.
    machine.mouse(1, 79, 24).mouse(0, 79, 24, 1000).key(KEY_ESC, 100);
    std::vector<uint16_t> words;
    // The first condition keeps the loop going until the press arrives, the second until the
    // release. The button is down for 1000 ms and looked at every 75 ms, about 13 times, so asking
    // for at least 12 words leaves a little room.
    while (words.empty() || MOUSEPRESSED()) {
        KEYPRESSED();
        if (MOUSEPRESSED()) words.push_back(MOUSEKEYWORD());
        DELAY(75);
    }
    EXPECT_GE(words.size(), 12u);
    EXPECT_EQ(words, std::vector<uint16_t>(words.size(), MOUSELFT));
    EXPECT_EQ(MOUSEKEYWORDX, 79);
    EXPECT_EQ(MOUSEKEYWORDY, 24);
}

TEST_F(MouseTest, NoButtonIsSeenBeforeEventHandlingIsOn) {
    resetMouse();
    startMouse();
    report(1, 5, 5);
    EXPECT_FALSE(MOUSEPRESSED());
    // Returns at once, since without event handling no press could ever end a wait.
    EXPECT_EQ(MOUSEKEYWORD(), NOKEY);

    machine.key(KEY_ENTER, 50);
    EXPECT_EQ(READKEYORBUTTON(), KEY_ENTER);

    ENABLEEVENTHANDLING();
    report(1, 5, 6);
    EXPECT_TRUE(MOUSEPRESSED());
}

TEST_F(MouseTest, ReadKeyOrButtonTakesKeysFirst) {
    WAITFORBUTTONRELEASE = false;
    machine.mouse(2, 5, 5).key(KEY_F1);
    host::pump();
    ASSERT_TRUE(MOUSEPRESSED());
    EXPECT_EQ(READKEYORBUTTON(), KEY_F1);
    EXPECT_EQ(READKEYORBUTTON(), MOUSERT);
}

// --- A button held from the screen before ------------------------------------

TEST_F(MouseTest, ButtonHeldWhenAScreenStartsCountsOnlyAfterItsRelease) {
    WAITFORBUTTONRELEASE = false;
    struct Case {
        const char* what;
        std::vector<Report> before;  // down when the screen starts waiting
        std::vector<Report> after;   // then, 30 ms apart
        bool pressedAtEnd;
        uint16_t word;               // the word of the press that counts (0: none)
    };
    const Case cases[] = {
        {"held on: nothing", {{1, 5, 5}}, {{1, 6, 6}}, false, 0},
        {"released: still nothing", {{1, 5, 5}}, {{0, 5, 5}}, false, 0},
        {"released and pressed again", {{1, 5, 5}}, {{0, 5, 5}, {1, 7, 7}}, true, MOUSELFT},
        // A press report for a button already down comes as its lost release first.
        {"a press whose release was lost", {{2, 5, 5}}, {{0, 5, 5}, {2, 5, 5}}, true, MOUSERT},
        {"another button pressed while it is held", {{2, 5, 5}}, {{3, 8, 8}}, true, MOUSELFT},
        {"the held one let go, the other still down", {{3, 5, 5}}, {{2, 5, 5}}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetMouse();
        startMouse();
        ENABLEEVENTHANDLING();
        WAITFORBUTTONRELEASE = false;
        for (const Report& r : c.before) report(r.buttons, r.column, r.row);
        ASSERT_TRUE(MOUSEPRESSED());
        // From here the buttons now down do not count until a report shows them up. Held 2 and
        // then 3 leaves 1, a left press; held 3 and then 2 leaves nothing; 1, 0, 1 counts again
        // because the 0 ended the hold.
        ignoreHeldButtons();
        EXPECT_FALSE(MOUSEPRESSED());
        for (const Report& r : c.after) machine.mouse(r.buttons, r.column, r.row, 30);
        std::vector<uint16_t> words;
        // Looks until nothing more can come (a held button is polled a while first).
        run([&] {
            // The loop has no exit; run() stops it once it is still waiting with no input left.
            for (;;) {
                KEYPRESSED();
                if (MOUSEPRESSED()) words.push_back(MOUSEKEYWORD());
            }
        });
        EXPECT_EQ(MOUSEPRESSED(), c.pressedAtEnd);
        if (c.word == 0) {
            EXPECT_TRUE(words.empty());
        } else {
            ASSERT_FALSE(words.empty());
            EXPECT_EQ(words.front(), c.word);
            EXPECT_EQ(words.back(), c.word) << "the held-over button never joins in";
        }
    }
}

TEST_F(MouseTest, WaitingForReleaseIgnoresAHeldOverButton) {
    report(2, 5, 5);
    ignoreHeldButtons();
    // Left pressed and let go while the right, held over, stays down: a left click.
    machine.mouse(3, 6, 6, 20).mouse(2, 6, 6, 50);
    // The held-over right button is left out, so 3 reads as left down and 2 as all up, which ends
    // the wait although the right is still down.
    EXPECT_EQ(MOUSEKEYWORD(), MOUSELFT);
    EXPECT_FALSE(MOUSEPRESSED());
}

// --- Cursor --------------------------------------------------------------------

TEST_F(MouseTest, ShowAndHideDoNotNest) {
    SHOWMOUSE();
    EXPECT_TRUE(host::mouse::cursorShown());
    SHOWMOUSE();
    HIDEMOUSE();
    EXPECT_FALSE(host::mouse::cursorShown());
    EXPECT_FALSE(MOUSECURSORON);
}

TEST_F(MouseTest, SoftCursorMasksReachTheDriver) {
    SOFTMOUSECURSOR(0x00FF, 0x4700);
    EXPECT_EQ(host::mouse::screenMask(), 0x00FF);
    EXPECT_EQ(host::mouse::cursorMask(), 0x4700);

    SOFTMOUSECURSOR(DEFAULTSCREENMASK, DEFAULTCURSORMASK);
    struct Look { uint8_t attr, shown; };
    // The reader's masks keep the character and invert the low colour bits.
    for (const Look look : {Look{0x1F, 0x68}, Look{0x1E, 0x69}, Look{0x07, 0x70}}) {
        const uint16_t word = static_cast<uint16_t>(look.attr << 8 | 'A');
        // The driver's rule: AND with the screen mask, then XOR with the cursor mask. Attribute
        // 0x1F ^ 0x77 is 0x68, so foreground 15 becomes 8 and background 1 becomes 6; the
        // intensity bit stays.
        const uint16_t drawn = (word & host::mouse::screenMask()) ^ host::mouse::cursorMask();
        EXPECT_EQ(drawn, look.shown << 8 | 'A') << std::hex << int(look.attr);
    }
}

// --- Window and position -------------------------------------------------------

void expectWindow(uint8_t xlo, uint8_t ylo, uint8_t xhi, uint8_t yhi) {
    // The low edges are one less than the first cell and the high edges are the last cell, so a
    // position in the window is the screen position minus the low edge.
    EXPECT_EQ(MOUSEXLO, xlo);
    EXPECT_EQ(MOUSEYLO, ylo);
    EXPECT_EQ(MOUSEXHI, xhi);
    EXPECT_EQ(MOUSEYHI, yhi);
}

TEST_F(MouseTest, StartConfinesToTheWholeScreen) {
    expectWindow(0, 0, 80, 25);
    report(0, 79, 24);
    EXPECT_EQ(MOUSEWHEREX(), 79);
    EXPECT_EQ(MOUSEWHEREY(), 24);
    report(0, 80, 25);
    EXPECT_EQ(MOUSELASTX, 80);
    EXPECT_EQ(MOUSELASTY, 25);
}

TEST_F(MouseTest, EmptyReversedOrOffScreenWindowsAreIgnored) {
    struct Rect { uint8_t left, top, right, bottom; };
    // Each entry breaks one rule: right before left, bottom above top, left or top 0, right past
    // 80, bottom past 25.
    const Rect rejected[] = {
        {10, 5, 9, 20}, {10, 21, 40, 20}, {0, 5, 40, 20}, {10, 0, 40, 20},
        {10, 5, 81, 20}, {10, 5, 40, 26},
    };
    for (const Rect r : rejected) {
        MOUSEWINDOW(r.left, r.top, r.right, r.bottom);
        expectWindow(0, 0, 80, 25);
    }
    report(0, 1, 1);
    EXPECT_EQ(MOUSEWHEREX(), 1) << "the driver's limits stayed those of the whole screen";
}

TEST_F(MouseTest, PositionsAreRelativeToTheMouseWindow) {
    MOUSEWINDOW(10, 5, 40, 20);
    expectWindow(9, 4, 40, 20);

    report(0, 10, 5);
    EXPECT_EQ(MOUSELASTX, 1);
    EXPECT_EQ(MOUSELASTY, 1);
    EXPECT_EQ(MOUSEWHEREX(), 1);
    EXPECT_EQ(MOUSEWHEREY(), 1);

    // Positions keep inside the window.
    report(0, 70, 24);
    // Column 70 is held to the right edge, 40 - 9 = 31, and row 24 to the bottom edge, 20 - 4 =
    // 16.
    EXPECT_EQ(MOUSEWHEREX(), 31);
    EXPECT_EQ(MOUSEWHEREY(), 16);
    report(0, 1, 1);
    EXPECT_EQ(MOUSEWHEREX(), 1);
    EXPECT_EQ(MOUSEWHEREY(), 1);

    FULLMOUSEWINDOW();
    expectWindow(0, 0, 80, 25);
    report(0, 10, 5);
    EXPECT_EQ(MOUSEWHEREX(), 10);
    EXPECT_EQ(MOUSEWHEREY(), 5);
}

// A terminal's pointer goes beside the window: positions are held to its edge, and
// whether the pointer was inside travels with them and with the key word.
TEST_F(MouseTest, PointerBesideTheWindowIsHeldToItsEdgeAndMarkedOutside) {
    MOUSEWINDOW(10, 5, 40, 20);
    struct Case {
        int column, row;
        uint8_t x, y;
        bool inside;
    };
    // Each axis is held on its own: 9,12 lies one column left of the window, so x becomes 1 while
    // y stays 12 - 4 = 8. One axis outside is enough to mark the cell outside.
    const Case cases[] = {
        {10, 5, 1, 1, true},   {40, 20, 31, 16, true}, {25, 12, 16, 8, true},
        {9, 12, 1, 8, false},  {41, 12, 31, 8, false}, {25, 4, 16, 1, false},
        {25, 21, 16, 16, false}, {1, 1, 1, 1, false},  {80, 25, 31, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        machine.mouse(1, c.column, c.row).mouse(0, c.column, c.row, 50);
        EXPECT_EQ(MOUSEKEYWORD(), MOUSELFT);
        EXPECT_EQ(MOUSEKEYWORDX, c.x);
        EXPECT_EQ(MOUSEKEYWORDY, c.y);
        EXPECT_EQ(MOUSEKEYWORDINSIDE, c.inside);
        EXPECT_EQ(MOUSEWHEREX(), c.x);
        EXPECT_EQ(MOUSEWHEREY(), c.y);
        EXPECT_EQ(MOUSELASTINSIDE, c.inside);
        int x = 0, y = 0;
        uint16_t buttons = 0;
        host::mouse::state(x, y, buttons);
        EXPECT_EQ(x, (c.column - 1) * 8) << "the driver keeps the pointer where it is";
        EXPECT_EQ(y, (c.row - 1) * 8);
    }
}

TEST_F(MouseTest, PixelZeroOrLessIsTheFirstCellOfAnyWindow) {
    MOUSEWINDOW(10, 5, 40, 20);
    for (int pixel : {0, -8}) {
        // Called directly to pass a negative pixel, which cells counted from 1 cannot give; the
        // position must hold at 1 and not go below it.
        MOUSEEVENTHANDLER(MOUSEMOVED, 0, pixel, pixel);
        EXPECT_EQ(MOUSELASTX, 1) << pixel;
        EXPECT_EQ(MOUSELASTY, 1) << pixel;
    }
}

TEST_F(MouseTest, GoToXYMovesInsideTheWindowOnly) {
    MOUSEWINDOW(10, 5, 40, 20);
    MOUSEGOTOXY(5, 3);
    int x = 0, y = 0;
    uint16_t buttons = 0;
    host::mouse::state(x, y, buttons);
    // Window column 5 is screen column 9 + 5 = 14, pixel 104; row 3 is 4 + 3 = 7, pixel 48.
    EXPECT_EQ(x, (14 - 1) * 8);
    EXPECT_EQ(y, (7 - 1) * 8);
    EXPECT_EQ(MOUSELASTX, 5);
    EXPECT_EQ(MOUSELASTY, 3);

    MOUSEGOTOXY(31, 16);  // the window's last cell
    EXPECT_EQ(MOUSEWHEREX(), 31);
    EXPECT_EQ(MOUSEWHEREY(), 16);

    struct Cell { uint8_t column, row; };
    // The window is 31 by 16 cells. A target outside is ignored, not held to the edge: 32,1 would
    // otherwise move the pointer to row 1.
    for (const Cell c : {Cell{32, 1}, Cell{1, 17}, Cell{0, 1}, Cell{1, 0}}) {
        MOUSEGOTOXY(c.column, c.row);
        EXPECT_EQ(MOUSEWHEREX(), 31) << int(c.column) << "," << int(c.row);
        EXPECT_EQ(MOUSEWHEREY(), 16) << int(c.column) << "," << int(c.row);
    }
}

class FortyColumnMouseTest : public MouseFixture {
protected:
    // Set in the constructor because SetUp() starts the mouse, which takes its window from the
    // screen size.
    FortyColumnMouseTest() { display = {1, 40, 25, 0, host::ADAPTER_CGA}; }
};

TEST_F(FortyColumnMouseTest, ColumnsAreSixteenPixelsWide) {
    expectWindow(0, 0, 40, 25);
    MOUSEGOTOXY(40, 25);
    int x = 0, y = 0;
    uint16_t buttons = 0;
    host::mouse::state(x, y, buttons);
    // Column 40 starts at 39 * 16 = 624; with cells 8 pixels wide it would be 312.
    EXPECT_EQ(x, 39 * 16);
    EXPECT_EQ(MOUSEWHEREX(), 40);
    EXPECT_EQ(MOUSEWHEREY(), 25);
}

// --- Lifetime ------------------------------------------------------------------

TEST_F(MouseTest, ProgramEndResetsTheDriver) {
    SHOWMOUSE();
    EXPECT_EQ(run([] { host::exitProgram(0); }), 0);
    EXPECT_FALSE(host::mouse::cursorShown());
    EXPECT_FALSE(MOUSEEVENTSON);
    report(1, 5, 5);
    EXPECT_EQ(MOUSESTATUS, NOBUTTON) << "the handler no longer runs";
}

// Built on InputFixture, so withMouse is not set here; startMouse() still runs, as it would in a
// program on a machine without a mouse.
class NoMouseTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        input::startMouse();
        input::ENABLEEVENTHANDLING();
    }
};

TEST_F(NoMouseTest, EveryOperationIsHarmless) {
    EXPECT_FALSE(MOUSEINSTALLED);
    expectWindow(0, 0, 0, 0);
    EXPECT_FALSE(MOUSEPRESSED());
    // Has to return at once; waiting for a button would never end here.
    EXPECT_EQ(MOUSEKEYWORD(), NOKEY);
    EXPECT_EQ(MOUSEWHEREX(), 0);
    EXPECT_EQ(MOUSEWHEREY(), 0);
    SHOWMOUSE();
    EXPECT_FALSE(MOUSECURSORON);
    MOUSEWINDOW(10, 5, 40, 20);
    FULLMOUSEWINDOW();
    MOUSEGOTOXY(2, 2);
    expectWindow(0, 0, 0, 0);
    SOFTMOUSECURSOR(0x00FF, 0x4700);
    EXPECT_EQ(host::mouse::cursorMask(), 0x7700);
}

TEST_F(NoMouseTest, ReadKeyOrButtonReadsKeysOnly) {
    // The click is scripted but must not arrive; the key 30 ms later is the first input read.
    machine.click(5, 5).key(KEY_HOME, 30);
    EXPECT_EQ(READKEYORBUTTON(), KEY_HOME);
    EXPECT_EQ(run([] { READKEYORBUTTON(); }), STILL_WAITING);
}

}  // namespace
