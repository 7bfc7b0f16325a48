// A list with a mouse: the scroll bar and its slider, clicks on items, arrows and the
// slider, presses beside the list, the buttons that leave or do nothing, a button
// still down from the screen before, the pointer kept in the list and let go
// afterwards, and the pause that paces a held button in a list with a scroll bar.
//
// The clicks run with the reader's item functions, which take a button as soon as it
// goes down and again at every pass while it is held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pick/pick_fixture.h"
#include "support/text.h"

namespace {

using namespace picktest;
using host::scripted::cellAt;
using host::scripted::rowAttrs;
using host::scripted::rowText;

// Column 56 from row 5 to row 21: up mark, the frame with the slider on `sliderRow`, down mark.
std::string scrollBar(int sliderRow) {
    std::string text = "↑";
    for (int row = 6; row <= 20; ++row) text += row == sliderRow ? "▓" : "│";
    return text + "↓";
}

std::string column56() {
    std::string text;
    for (int row = 5; row <= 21; ++row) text += rowText(row, 56, 56);
    return text;
}

// Clicks come while the list waits for them, after its pass and the scroll bar's pause.
constexpr uint32_t CLICKAFTERMS = 150;

// A mouse event of the script: buttons down at a cell, some time after the one before.
struct MouseEvent {
    uint16_t buttons;
    int column, row;
    uint32_t afterMs;
};

// The mouse as the hook saw it: the mouse window, the pointer's screen cell, whether
// buttons are waited for, whether the pointer showed.
struct MouseSeen {
    uint8_t xlo, ylo, xhi, yhi;
    int column, row;
    bool waitForRelease;
    bool cursorOn;
};
std::vector<MouseSeen> mouseSeen;

void recordMouse(uint16_t current) {
    recordPass(current);
    const int column = input::MOUSEWHEREX() + input::MOUSEXLO;
    const int row = input::MOUSEWHEREY() + input::MOUSEYLO;
    mouseSeen.push_back({input::MOUSEXLO, input::MOUSEYLO, input::MOUSEXHI, input::MOUSEYHI, column, row,
                         input::WAITFORBUTTONRELEASE, input::MOUSECURSORON});
}

class PickMouseTest : public PickMouseFixture {
protected:
    void SetUp() override {
        PickMouseFixture::SetUp();
        mouseSeen.clear();
    }

    int runIssueMenu(uint16_t& choice, bool& result, const std::vector<MouseEvent>& events = {}) {
        for (const MouseEvent& e : events) machine.mouse(e.buttons, e.column, e.row, e.afterMs);
        useList(issueItems());
        pick::PICKUSERPTR = recordMouse;
        return run([&] { result = runList(choice, 5, 21, readerItemText); });
    }
};

TEST_F(PickMouseTest, ScrollBarTakesTheMoreIndicatorsPlace) {
    struct {
        const char* name;
        std::vector<uint16_t> keys;
        int sliderRow;
    } cases[] = {
        {"item 1", {}, 6},
        {"item 2", {input::KEY_DOWN}, 6},
        {"item 3", {input::KEY_DOWN, input::KEY_DOWN}, 7},
        {"item 16", {input::KEY_PGDN}, 16},
        {"item 22", {input::KEY_END}, 20},
        {"back to item 1", {input::KEY_END, input::KEY_HOME}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (uint16_t key : c.keys) machine.key(key);
        uint16_t choice = 1;
        bool result = false;
        ASSERT_EQ(runIssueMenu(choice, result), STILL_WAITING);
        EXPECT_EQ(column56(), scrollBar(c.sliderRow));
        for (int row = 5; row <= 21; ++row) EXPECT_EQ(cellAt(56, row).attr, 0x1E);
        EXPECT_EQ(rowText(21, 25, 55), "╘" + rep(30, "═")) << "no more indicator";
    }
}

TEST_F(PickMouseTest, ClickOnTheScrollBarJumpsOrScrolls) {
    struct {
        const char* name;
        uint16_t choice;
        int row;
        bool pageArrows;
        uint16_t current;
        int topItem;
        int sliderRow;
    } cases[] = {
        {"slider row 13 from item 1", 1, 13, false, 12, 8, 13},
        {"slider row 7", 1, 7, false, 3, 2, 7},
        {"lowest slider row", 1, 20, false, 22, 8, 20},
        {"highest slider row", 22, 6, false, 1, 1, 6},
        {"up arrow", 5, 5, false, 4, 1, 8},
        {"down arrow", 1, 21, false, 2, 1, 6},
        {"down arrow at the bottom row scrolls", 15, 21, false, 16, 2, 16},
        {"down arrow with paging arrows", 1, 21, true, 16, 2, 16},
        {"up arrow with paging arrows", 22, 5, true, 7, 7, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        pick::PICKMOUSEPAGE = c.pageArrows;
        machine.wait(CLICKAFTERMS).click(56, c.row);
        uint16_t choice = c.choice;
        bool result = false;
        ASSERT_EQ(runIssueMenu(choice, result), STILL_WAITING);
        ASSERT_EQ(passes.size(), 2u);
        EXPECT_EQ(passes[1].current, c.current);
        EXPECT_EQ(passes[1].topRow, issue(c.topItem));
        EXPECT_EQ(column56(), scrollBar(c.sliderRow));
    }
}

TEST_F(PickMouseTest, ClicksOnItemsMoveTheBarOrPickTheItem) {
    struct {
        const char* name;
        std::vector<MouseEvent> events;
        bool ends;
        uint8_t command;
        uint16_t current;
    } cases[] = {
        {"another item gets the bar", {{1, 30, 10, CLICKAFTERMS}, {0, 30, 10, 50}}, false, 0, 5},
        {"the current item is picked", {{1, 30, 6, CLICKAFTERMS}, {0, 30, 6, 50}}, true, pick::PKSSELECT, 1},
        {"a second click picks",
         {{1, 30, 10, CLICKAFTERMS}, {0, 30, 10, 50}, {1, 30, 10, CLICKAFTERMS}, {0, 30, 10, 50}}, true,
         pick::PKSSELECT, 5},
        {"the list's last column does not count", {{1, 55, 10, CLICKAFTERMS}, {0, 55, 10, 50}}, false, 0, 1},
        {"the column before it does", {{1, 54, 10, CLICKAFTERMS}, {0, 54, 10, 50}}, false, 0, 5},
        {"the top frame row does nothing", {{1, 30, 5, CLICKAFTERMS}, {0, 30, 5, 50}}, false, 0, 1},
        {"the bottom frame row does nothing", {{1, 30, 21, CLICKAFTERMS}, {0, 30, 21, 50}}, false, 0, 1},
        {"the right button leaves", {{2, 30, 10, CLICKAFTERMS}, {0, 30, 10, 50}}, true, pick::PKSEXIT, 1},
        {"both buttons do nothing", {{3, 30, 10, CLICKAFTERMS}, {0, 30, 10, 50}}, false, 0, 1},
        // Taken as soon as it goes down, the left press has moved the bar already.
        {"left, then right as well", {{1, 30, 10, CLICKAFTERMS}, {3, 30, 10, 20}, {0, 30, 10, 50}}, false, 0, 5},
        {"the centre button does nothing", {{4, 30, 10, CLICKAFTERMS}, {0, 30, 10, 50}}, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        uint16_t choice = 1;
        bool result = false;
        ASSERT_EQ(runIssueMenu(choice, result, c.events), c.ends ? RETURNED : STILL_WAITING);
        if (c.ends) {
            EXPECT_TRUE(result);
            EXPECT_EQ(pick::PICKCMDNUM, c.command);
            EXPECT_EQ(choice, c.current);
        } else {
            EXPECT_EQ(passes.back().current, c.current);
            EXPECT_EQ(passes.back().topRow, issue(1)) << "the page stays";
        }
    }
}

// The reader's item functions stop waiting for releases: a press moves the bar at
// once and, held on, picks the item at the next pass.
TEST_F(PickMouseTest, HeldButtonPicksTheItemItMovedTo) {
    items = issueItems();
    pick::PICKUSERPTR = recordMouse;
    machine.mouse(1, 30, 10);
    uint16_t choice = 1;
    bool result = false;
    const pick::ITEMFUNC readerItems = [](uint16_t item) {
        input::WAITFORBUTTONRELEASE = false;
        return itemText(item);
    };
    ASSERT_EQ(run([&] { result = pick::PICKWINDOW(readerItems, 22, 25, 5, 56, 21, true, COLORS, "", choice); }),
              RETURNED);
    EXPECT_TRUE(result);
    EXPECT_EQ(pick::PICKCMDNUM, pick::PKSSELECT);
    EXPECT_EQ(choice, 5);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[1].current, 5);
}

TEST_F(PickMouseTest, PointerIsKeptInTheListAndLetGoAfterwards) {
    struct {
        const char* name;
        int count;
        uint8_t xlo, ylo, xhi, yhi;
        int column, row;  // where the pointer stands in the list
    } cases[] = {
        // From the middle of the screen (column 41, row 13), inside both lists.
        {"with a scroll bar: the list and its right frame column", 22, 25, 4, 56, 21, 41, 13},
        {"all items fit: only the list's cells", 10, 25, 5, 55, 15, 41, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        input::WAITFORBUTTONRELEASE = false;
        machine.mouse(0, 30, 7, 10);
        machine.key(input::KEY_ESC, 10);
        useList(std::vector<std::string>(c.count, "item"));
        pick::PICKUSERPTR = recordMouse;
        uint16_t choice = 1;
        bool result = false;
        ASSERT_EQ(run([&] { result = runList(choice); }), RETURNED);
        ASSERT_FALSE(mouseSeen.empty());
        const MouseSeen& first = mouseSeen.front();
        EXPECT_EQ(first.xlo, c.xlo);
        EXPECT_EQ(first.ylo, c.ylo);
        EXPECT_EQ(first.xhi, c.xhi);
        EXPECT_EQ(first.yhi, c.yhi);
        EXPECT_EQ(first.column, c.column);
        EXPECT_EQ(first.row, c.row);
        EXPECT_TRUE(first.waitForRelease);
        EXPECT_FALSE(first.cursorOn) << "hidden while the hook runs";
        // Afterwards: the whole screen again, the pointer where it was moved to, the
        // caller's release setting back.
        EXPECT_EQ(input::MOUSEXLO, 0);
        EXPECT_EQ(input::MOUSEYLO, 0);
        EXPECT_EQ(input::MOUSEXHI, 80);
        EXPECT_EQ(input::MOUSEYHI, 25);
        EXPECT_EQ(input::MOUSEWHEREX(), 30);
        EXPECT_EQ(input::MOUSEWHEREY(), 7);
        EXPECT_FALSE(input::WAITFORBUTTONRELEASE);
    }
}

TEST_F(PickMouseTest, PointerOutsideTheListStartsAtItsCorner) {
    struct {
        int count;
        int column, row;
    } cases[] = {
        {22, 26, 6},  // with a scroll bar: below the top frame row
        {10, 26, 6},  // the list's first cell
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " items");
        SetUp();
        input::MOUSEGOTOXY(1, 1);
        useList(std::vector<std::string>(c.count, "item"));
        pick::PICKUSERPTR = recordMouse;
        uint16_t choice = 1;
        bool result = false;
        ASSERT_EQ(run([&] { result = runList(choice); }), STILL_WAITING);
        EXPECT_EQ(mouseSeen.front().column, c.column);
        EXPECT_EQ(mouseSeen.front().row, c.row);
        EXPECT_TRUE(input::MOUSECURSORON) << "shown while the list waits";
    }
}

TEST_F(PickMouseTest, ShownPointerIsShownAgainAfterTheList) {
    input::SHOWMOUSE();
    machine.key(input::KEY_ESC);
    uint16_t choice = 1;
    bool result = false;
    ASSERT_EQ(runIssueMenu(choice, result), RETURNED);
    EXPECT_TRUE(input::MOUSECURSORON);
    EXPECT_FALSE(mouseSeen.front().cursorOn);
}

// A terminal's pointer is not kept in the list: a left press beside it is not moved
// onto the nearest item or the scroll bar, it does nothing. The right button leaves
// wherever it is pressed.
TEST_F(PickMouseTest, PressesBesideTheListDoNothing) {
    struct {
        const char* name;
        int column, row;
        uint16_t choice;
        int sliderRow;
    } cases[] = {
        // Held onto the list's edge, each would have picked or moved to an item, or
        // scrolled or jumped with the scroll bar.
        {"left of the current item", 10, 6, 1, 6},
        {"left of another item", 10, 9, 1, 6},
        {"on the left frame", 25, 10, 1, 6},
        {"right of the scroll bar", 70, 13, 1, 6},
        {"above the up arrow", 56, 2, 5, 8},
        {"below the down arrow", 56, 23, 1, 6},
        {"the screen's far corner", 80, 25, 1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        uint16_t choice = c.choice;
        bool result = false;
        // Held for a while: the reader's lists would take a held button at every pass.
        const int ended = runIssueMenu(choice, result, {{1, c.column, c.row, CLICKAFTERMS}, {0, c.column, c.row, 300}});
        EXPECT_EQ(ended, STILL_WAITING) << "the list did not end";
        EXPECT_EQ(passes.back().current, c.choice);
        EXPECT_EQ(passes.back().topRow, issue(1)) << "the page stays";
        EXPECT_EQ(column56(), scrollBar(c.sliderRow));
    }
    // The right button beside the list still leaves it.
    SetUp();
    uint16_t choice = 4;
    bool result = false;
    ASSERT_EQ(runIssueMenu(choice, result, {{2, 5, 24, CLICKAFTERMS}, {0, 5, 24, 300}}), RETURNED);
    EXPECT_EQ(pick::PICKCMDNUM, pick::PKSEXIT);
    EXPECT_EQ(choice, 4);
}

// A list that starts while a button is still down (the click that ended the screen
// before) leaves that button alone until it is released; the next press acts.
TEST_F(PickMouseTest, ButtonStillDownWhenTheListStartsCountsOnlyWhenPressedAgain) {
    struct {
        const char* name;
        uint16_t buttons;
        std::vector<MouseEvent> later;
        int result;
        uint16_t current;
    } cases[] = {
        {"held on the current item", 1, {{1, 30, 6, 400}}, STILL_WAITING, 1},
        {"held on another item", 1, {{1, 30, 10, 100}, {1, 30, 12, 300}}, STILL_WAITING, 1},
        {"released over an item", 1, {{0, 30, 10, 300}}, STILL_WAITING, 1},
        {"released, pressed again on another item", 1, {{0, 30, 10, 120}, {1, 30, 10, 200}, {0, 30, 10, 50}},
         STILL_WAITING, 5},
        {"released, pressed again on the current item", 1, {{0, 30, 6, 120}, {1, 30, 6, 200}}, RETURNED, 1},
        {"held on the down arrow", 1, {{1, 56, 21, 800}}, STILL_WAITING, 1},
        {"right held on", 2, {{2, 30, 10, 500}}, STILL_WAITING, 1},
        // A press report for the right button while it is down: its release was lost.
        {"right pressed again, its release lost", 2, {{0, 30, 10, 300}, {2, 30, 10, 1}}, RETURNED, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        input::WAITFORBUTTONRELEASE = false;
        host::mouse::report(c.buttons, (30 - 1) * 8, (6 - 1) * 8);
        host::pump();
        ASSERT_TRUE(input::MOUSEPRESSED());
        uint16_t choice = 1;
        bool result = false;
        EXPECT_EQ(runIssueMenu(choice, result, c.later), c.result);
        if (c.result == RETURNED) {
            EXPECT_EQ(choice, c.current);
        } else {
            EXPECT_EQ(passes.back().current, c.current);
            EXPECT_EQ(passes.size(), c.current == 1 ? 1u : 2u) << "no command came from the held button";
        }
    }
}

// Virtual time between two passes. The scroll bar's pause paces a held button; keys
// are taken as they come, and with nothing held the list just waits for input.
TEST_F(PickMouseTest, ListWithAScrollBarPausesOnlyWhileAButtonIsHeld) {
    struct {
        const char* name;
        int count;
    } cases[] = {{"scroll bar", 22}, {"all items fit", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        machine.keys({input::KEY_DOWN, input::KEY_DOWN, input::KEY_ESC});
        const uint64_t start = host::now();
        useList(std::vector<std::string>(c.count, "item"));
        uint16_t choice = 1;
        bool result = false;
        ASSERT_EQ(run([&] { result = runList(choice, 5, 21, readerItemText); }), RETURNED);
        ASSERT_EQ(passes.size(), 3u);
        EXPECT_EQ(passes[0].timeMs, start);
        EXPECT_EQ(passes[1].timeMs, start);
        EXPECT_EQ(passes[2].timeMs, start);
    }

    // The left button held on the down arrow for a second: a step every pause (and
    // the one look at the input after it), about ten in all, then nothing more.
    SetUp();
    machine.mouse(1, 56, 21, CLICKAFTERMS).mouse(0, 56, 21, 1000);
    uint16_t choice = 1;
    bool result = false;
    ASSERT_EQ(runIssueMenu(choice, result), STILL_WAITING);
    ASSERT_GE(passes.size(), 3u);
    for (size_t k = 2; k < passes.size(); ++k) {
        EXPECT_GE(passes[k].timeMs - passes[k - 1].timeMs, 100u) << "pass " << k;
        EXPECT_LE(passes[k].timeMs - passes[k - 1].timeMs, 100u + machine.idleStepMs) << "pass " << k;
    }
    EXPECT_GE(passes.size(), 10u);
    EXPECT_LE(passes.size(), 12u);
    EXPECT_EQ(passes.back().current, passes.size());
}

TEST_F(PickMouseTest, KeysWaitingAreNotHeldBackByAHeldButton) {
    // The left button held on the top frame row, where it does nothing, while a key
    // repeat sends Downs: a key waiting is taken without a pause.
    machine.mouse(1, 30, 5, CLICKAFTERMS);
    for (int k = 0; k < 5; ++k) machine.key(input::KEY_DOWN, k == 0 ? 10 : 1);
    machine.mouse(0, 30, 5, 500);
    uint16_t choice = 1;
    bool result = false;
    ASSERT_EQ(runIssueMenu(choice, result), STILL_WAITING);
    EXPECT_EQ(passes.back().current, 6);
    // Passes 2 to 6 act on the five keys; only the last, with no key left, pauses.
    ASSERT_GE(passes.size(), 7u);
    EXPECT_EQ(passes[5].timeMs, passes[2].timeMs);
    EXPECT_EQ(passes[6].timeMs - passes[5].timeMs, 100u);
}

// Cells counted between two hook calls: two item rows, and the slider's two cells when
// it changes row.
TEST_F(PickMouseTest, BarMoveCostsTwoRowsAndTheSlider) {
    machine.keys({input::KEY_DOWN, input::KEY_DOWN});
    uint16_t choice = 1;
    bool result = false;
    ASSERT_EQ(runIssueMenu(choice, result), STILL_WAITING);
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[1].cellsWritten - passes[0].cellsWritten, 60u) << "slider stays on row 6";
    EXPECT_EQ(passes[2].cellsWritten - passes[1].cellsWritten, 62u) << "slider to row 7";
}

TEST_F(PickMouseTest, SearchDisplayKeepsClearOfTheIndicatorsPlace) {
    std::vector<std::string> list(22, "x");
    list[0] = "ABCDEFGHIJKLMNOP";
    items = list;
    pick::PICKSRCH = pick::STRINGPICKSRCH;
    machine.type("abcdefghij");
    uint16_t choice = 1;
    ASSERT_EQ(run([&] { pick::PICKWINDOW(itemText, 22, 25, 5, 40, 21, true, COLORS, "", choice); }),
              STILL_WAITING);
    EXPECT_EQ(rowText(21, 25, 40), "╘ ABCDEFGH═════↓");
}

TEST_F(PickMouseTest, WithoutAMouseTheListStaysKeyboardOnly) {
    pick::resetPickWindow();
    withMouse = false;
    SetUp();
    EXPECT_FALSE(pick::PICKMOUSEENABLED);
    EXPECT_EQ(pick::PICKKEYPTR, &input::READKEYWORD);
    uint16_t choice = 1;
    bool result = false;
    ASSERT_EQ(runIssueMenu(choice, result), STILL_WAITING);
    EXPECT_EQ(rowText(5, 56, 56), "╕");
    EXPECT_EQ(rowText(21, 42, 54), "  ↓ for more ");
}

}  // namespace
