// Lists that the command-stream fuzz target caught misbehaving, each cut down to the
// smallest call that still shows the fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pick/pick_fixture.h"
#include "screen/screen_snapshot.h"

namespace {

using namespace picktest;
using host::scripted::rowText;

class PickFuzzRegressionTest : public PickFixture {};

std::vector<std::string> numberedItems(int count) {
    std::vector<std::string> list;
    for (int i = 1; i <= count; ++i) list.push_back(" Item " + std::to_string(i) + " ");
    return list;
}

std::string firstRowSeen;
void recordFirstRow(uint16_t) { firstRowSeen = rowText(1); }

// A window reaching past an edge of the screen cannot become the text window. Its
// interior must still be the only part cleared: clearing the text window that was in
// force before wiped the whole screen, and erasing the window put back only its own
// cells.
TEST_F(PickFuzzRegressionTest, WindowPastTheScreenEdgeLeavesTheRestOfTheScreenAlone) {
    struct {
        const char* name;
        int count;
        uint8_t left, top, right, bottom;
        bool framed;
        bool runs;
    } cases[] = {
        {"past the right edge", 5, 70, 5, 90, 12, true, true},
        {"past the bottom", 30, 25, 20, 56, 40, true, true},
        {"from column 0 without a frame", 5, 0, 5, 20, 12, false, true},
        {"no items, in a corner off the screen", 0, 0, 0, 0, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        items = numberedItems(c.count);
        paintPattern();
        const std::string before = screenPicture();
        const std::string firstRow = rowText(1);
        firstRowSeen.clear();
        pick::PICKUSERPTR = recordFirstRow;
        machine.key(input::KEY_ESC);
        uint16_t choice = 1;
        bool result = false;
        ASSERT_EQ(run([&] {
                      result = pick::PICKWINDOW(itemText, uint16_t(c.count), c.left, c.top, c.right, c.bottom,
                                                c.framed, COLORS, "", choice);
                  }),
                  RETURNED);
        EXPECT_EQ(result, c.runs);
        EXPECT_EQ(firstRowSeen, c.runs ? firstRow : "") << "row 1 lies outside the window";
        EXPECT_EQ(screenPicture(), before);
    }
}

std::string column56() {
    std::string text;
    for (int row = 5; row <= 21; ++row) text += rowText(row, 56, 56);
    return text;
}

std::string scrollBar(int sliderRow) {
    std::string text = "↑";
    for (int row = 6; row <= 20; ++row) text += row == sliderRow ? "▓" : "│";
    return text + "↓";
}

// A hook may open a list of its own. When that one is gone, the list under it must
// still know where its slider stands, or the next move leaves the old one behind.
class PickFuzzMouseRegressionTest : public PickMouseFixture {};

bool innerOpen = false;
bool innerDone = false;
std::vector<std::string> scrollBars;

std::string innerItem(uint16_t) { return " Inner "; }

void openListOnce(uint16_t) {
    if (innerOpen) return;
    if (!innerDone) {
        innerOpen = true;
        uint16_t choice = 1;
        pick::PICKWINDOW(innerItem, 3, 2, 2, 20, 6, true, COLORS, "", choice);
        innerOpen = false;
        innerDone = true;
        return;
    }
    scrollBars.push_back(column56());
}

TEST_F(PickFuzzMouseRegressionTest, ListOpenedByTheHookLeavesOneSliderOnTheListUnderIt) {
    items = issueItems();
    innerOpen = innerDone = false;
    scrollBars.clear();
    pick::PICKUSERPTR = openListOnce;
    // Esc closes the list the hook opened; PgDn then moves the slider from row 6 to row 16.
    machine.keys({input::KEY_ESC, input::KEY_PGDN});
    uint16_t choice = 1;
    bool result = false;
    ASSERT_EQ(run([&] { result = runList(choice); }), STILL_WAITING);
    ASSERT_TRUE(innerDone);
    ASSERT_EQ(scrollBars.size(), 1u);
    EXPECT_EQ(scrollBars[0], scrollBar(16));
}

}  // namespace
