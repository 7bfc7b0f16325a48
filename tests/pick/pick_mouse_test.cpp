// A list with a mouse: the scroll bar and its slider, clicks on items, arrows and the
// slider, the buttons that leave or do nothing, the pointer kept in the list and let
// go afterwards, and the pause that paces a list with a scroll bar.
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
        return run([&] { result = runList(choice); });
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
        {"both buttons do nothing", {{1, 30, 10, CLICKAFTERMS}, {3, 30, 10, 20}, {0, 30, 10, 50}}, false, 0, 1},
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

// Virtual time between two passes: the scroll bar's pause, and nothing without it.
TEST_F(PickMouseTest, ListWithAScrollBarPausesEveryPass) {
    struct {
        int count;
        uint64_t pauseMs;
    } cases[] = {{22, 100}, {10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " items");
        SetUp();
        machine.keys({input::KEY_DOWN, input::KEY_DOWN, input::KEY_ESC});
        const uint64_t start = host::now();
        useList(std::vector<std::string>(c.count, "item"));
        uint16_t choice = 1;
        bool result = false;
        ASSERT_EQ(run([&] { result = runList(choice); }), RETURNED);
        ASSERT_EQ(passes.size(), 3u);
        EXPECT_EQ(passes[0].timeMs - start, c.pauseMs);
        EXPECT_EQ(passes[1].timeMs - passes[0].timeMs, c.pauseMs);
        EXPECT_EQ(passes[2].timeMs - passes[1].timeMs, c.pauseMs);
    }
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
