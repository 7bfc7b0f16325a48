// The opening screen: band, picture, credit boxes and prompt, every other cell blank in
// the attribute the screen had at start, and the wait that leaves its key pending.
#include "app/opening.h"

#include <cstdio>
#include <vector>

#include "host/keyboard.h"
#include "reader_fixture.h"

using host::scripted::rowAttrs;
using host::scripted::rowText;

namespace {

// The picture as a person sees it, rows 7 to 20, columns 21 to 59.
const std::vector<std::string> PICTURE = {
    blanks(6) + rep(25, "▄") + blanks(8),
    blanks(6) + "██" + rep(18, "▀") + "▌████" + blanks(8),
    blanks(6) + "██ C>" + blanks(15) + "▌█▀██" + blanks(8),
    blanks(6) + "██" + blanks(18) + "▌████" + blanks(8),
    blanks(6) + "██" + blanks(18) + "▌████" + blanks(8),
    blanks(6) + "██" + blanks(18) + "▌█o██" + blanks(8),
    blanks(6) + "██" + blanks(18) + "▌█o██" + blanks(8),
    blanks(6) + "██" + rep(18, "▄") + "▌█ ██" + blanks(8),
    blanks(6) + rep(25, "▀") + blanks(8),
    rep(13, "█") + rep(25, "▀") + "█",
    rep(13, "█") + " ═/═[──]═══ │ ======== ■ █",
    rep(13, "█") + rep(12, "─") + "│" + rep(12, "─") + "█",
    "█" + rep(10, "▌") + "██" + " ═/═[──]═══ │ ======== ■ █",
    rep(13, "█") + rep(25, "▄") + "█",
};

// Two hex digits for each cell, background then foreground, in step with PICTURE: index 0 is
// screen row 7, and each row adds up to 39 cells. The first row, for example, is 32 cells of 0F
// and 7 of 08. A changed glyph run in PICTURE may need its counts changed here too.
const std::vector<std::string> PICTUREATTRS = {
    rep(32, "0F") + rep(7, "08"),
    rep(7, "0F") + rep(23, "07") + rep(2, "0F") + rep(7, "08"),
    rep(7, "0F") + rep(2, "07") + rep(2, "0A") + "8A" + rep(14, "0F") + rep(2, "07") + "78" + "07" +
        rep(2, "0F") + rep(7, "08"),
    rep(7, "0F") + "07" + rep(18, "0F") + rep(4, "07") + rep(2, "0F") + rep(7, "08"),
    rep(7, "0F") + "07" + rep(18, "0F") + rep(4, "07") + rep(2, "0F") + rep(7, "08"),
    rep(7, "0F") + "07" + rep(18, "0F") + rep(2, "07") + "70" + "07" + rep(2, "0F") + rep(7, "08"),
    rep(7, "0F") + "07" + rep(18, "0F") + rep(2, "07") + "70" + "07" + rep(2, "0F") + rep(7, "08"),
    rep(7, "0F") + rep(21, "07") + "77" + "07" + rep(2, "0F") + rep(7, "08"),
    rep(8, "0F") + rep(2, "7F") + rep(17, "0F") + rep(2, "7F") + rep(3, "0F") + rep(7, "08"),
    rep(39, "0F"),
    rep(2, "0F") + rep(2, "07") + rep(10, "0F") + rep(21, "07") + "08" + "04" + "08" + "0F",
    rep(13, "0F") + rep(25, "07") + "0F",
    rep(14, "0F") + rep(21, "07") + "08" + "04" + "08" + "0F",
    rep(39, "0F"),
};

// One row of the two boxes beside the picture. The left text must be 17 cells wide and the right
// one 18, since the expected row is put together as 2 + 17 + 1 + 39 + 18 + 3 = 80 cells.
struct Credit {
    int row;
    std::string left, right;
};
const Credit CREDITS[] = {
    {10, "   Programming   ", "      Edited      "},
    {11, "       by        ", "        by        "},
    {12, "   Dale Pruitt   ", "   Noreen Vasko   "},
};

}  // namespace

class OpeningScreen : public ReaderFixture {
protected:
    // The screen as the program finds it, blinking switched off as start-up does.
    void start(uint8_t startAttr = 0x07) {
        // Only the attributes are set, and before startTextScreen, so that the colour is already
        // on the screen when the text module starts.
        for (host::Cell& cell : host::video::cells) cell.attr = startAttr;
        screen::startTextScreen();
        input::startKeyboard();
        input::startMouse();
        input::ENABLEEVENTHANDLING();
        screen::SETBLINK(false);
    }
};

// The parameter is the attribute that fills the screen before start-up, so the whole comparison
// runs once for each colour.
class OpeningScreenCells : public OpeningScreen, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(OpeningScreenCells, AreBandPictureCreditsPromptOrBlankInTheStartAttribute) {
    start(GetParam());
    // Room for two digits and the closing null. The leading zero matters: 0x07 must give "07", as
    // the expected rows count two characters a cell.
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", GetParam());
    const std::string blank(hex);
    // The key is scripted before the run; with nothing to end the wait, the run would come back as
    // STILL_WAITING.
    machine.key(input::KEY_ENTER);
    ASSERT_EQ(run(app::OPENINGSCREEN), RETURNED);

    for (int row = 1; row <= 3; ++row) {
        const bool title = row == 2;
        EXPECT_EQ(rowText(row), blanks(27) + (title ? " Q u i l l o r y   # 22 " : blanks(24)) + blanks(29));
        // Rows 1 and 3 of the band are blue on blue throughout; only the 24 title cells of row 2
        // differ, in 1E.
        EXPECT_EQ(rowAttrs(row), rep(27, "11") + rep(24, title ? "1E" : "11") + rep(29, "11"));
    }
    // Each row starts as all blank, then the picture and after it the credits replace the
    // expectation. Row 25 holds the prompt and is checked on its own below.
    for (int row = 4; row <= 24; ++row) {
        std::string text = blanks(80), attrs = rep(80, blank);
        if (row >= 7 && row <= 20) {
            text = blanks(20) + PICTURE[row - 7] + blanks(21);
            attrs = rep(20, blank) + PICTUREATTRS[row - 7] + rep(21, blank);
        }
        for (const Credit& credit : CREDITS) {
            if (credit.row != row) continue;
            // The whole row is built anew, picture included. Credit rows 10 to 12 lie inside the
            // picture's rows, so the index is valid: row 11 takes PICTURE[4].
            text = blanks(2) + credit.left + " " + PICTURE[row - 7] + credit.right + blanks(3);
            attrs = rep(2, blank) + rep(17, "2F") + blank + PICTUREATTRS[row - 7] + rep(18, "4F") + rep(3, blank);
        }
        EXPECT_EQ(rowText(row), text) << "row " << row;
        EXPECT_EQ(rowAttrs(row), attrs) << "row " << row;
    }
    EXPECT_EQ(rowText(25), blanks(26) + " Press any key when ready " + blanks(28));
    EXPECT_EQ(rowAttrs(25), rep(26, blank) + rep(26, "E0") + rep(28, blank));
}

// Light grey on black as most machines start, and another colour, to see that the
// blanks take whatever the screen had.
INSTANTIATE_TEST_SUITE_P(StartAttributes, OpeningScreenCells, ::testing::Values(uint8_t{0x07}, uint8_t{0x1E}));

TEST_F(OpeningScreen, TheKeyThatEndsTheWaitStaysForTheNextScreen) {
    start();
    machine.wait(400).key(input::KEY_ESC);
    ASSERT_EQ(run(app::OPENINGSCREEN), RETURNED);
    // The key is due at 400 ms, so an earlier time would mean that the screen ended without it.
    EXPECT_GE(machine.nowMs(), 400u);
    // peek leaves the key in the buffer, where the next screen would find it.
    EXPECT_EQ(host::keyboard::peek(), input::KEY_ESC);
}

class OpeningScreenWithMouse : public OpeningScreen {
protected:
    // Set in the constructor, which the test framework runs before SetUp.
    OpeningScreenWithMouse() { withMouse = true; }
};

TEST_F(OpeningScreenWithMouse, AButtonPressEndsTheWait) {
    start();
    machine.mouse(1, 40, 12, 300);
    ASSERT_EQ(run(app::OPENINGSCREEN), RETURNED);
    EXPECT_GE(machine.nowMs(), 300u);
    EXPECT_LE(machine.nowMs(), 300u + machine.idleStepMs);  // the first look at the buttons
    // No release is scripted, so the button is still down afterwards, and the press has put no key
    // in the buffer.
    EXPECT_TRUE(input::MOUSEPRESSED());
    EXPECT_FALSE(host::keyboard::waiting());
}

// A button already down when the wait begins (the click that ended the screen before)
// does not end it; once released, the next press does.
TEST_F(OpeningScreenWithMouse, AButtonAlreadyDownCountsOnlyWhenPressedAgain) {
    start();
    machine.mouse(1, 40, 12);
    // Delivers the press before the screen runs, so that its wait begins with the button down.
    machine.pump();
    ASSERT_TRUE(input::MOUSEPRESSED());
    EXPECT_EQ(run(app::OPENINGSCREEN), STILL_WAITING);
    machine.mouse(0, 40, 12).mouse(1, 41, 12, 200);
    // Taken before the second run, which again begins with the button down. The release is due at
    // once and the new press 200 ms later, so ending on the release alone would fail the time
    // check.
    const uint64_t released = machine.nowMs();
    ASSERT_EQ(run(app::OPENINGSCREEN), RETURNED);
    EXPECT_GE(machine.nowMs(), released + 200);
}

TEST_F(OpeningScreen, WithoutAMouseOnlyAKeyEndsTheWait) {
    start();
    machine.mouse(1, 40, 12).mouse(0, 40, 12, 100);
    // Both the press and the release are used up in this run, leaving the key as the only event
    // for the next one.
    EXPECT_EQ(run(app::OPENINGSCREEN), STILL_WAITING);
    machine.key(input::KEY_ENTER);
    EXPECT_EQ(run(app::OPENINGSCREEN), RETURNED);
}
