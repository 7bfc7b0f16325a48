// The pick list on the screen: its window sized to the items, the bar and its moves,
// paging and wrapping, the more indicator, the hook, what a call leaves behind, and
// the lists that cannot be shown. A list left waiting for input (the script has run
// out) still shows what it drew, so the screen is read there.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "host/heap.h"
#include "pick/pick_fixture.h"
#include "screen/screen_snapshot.h"
#include "support/text.h"

namespace {

using namespace picktest;
using host::scripted::rowAttrs;
using host::scripted::rowText;

// The list rows as drawn: frame, 30 item cells, frame.
std::string listRow(const std::string& cells) { return "│" + cells + "│"; }
// Attributes are compared as two hex digits a cell, so a full row is 64 characters: one frame cell
// 1E, thirty item cells, one frame cell 1E. The item cells are 4F under the bar and 1F elsewhere;
// the bar does not reach the frame.
std::string listAttrs(bool bar) { return "1E" + rep(30, bar ? "4F" : "1F") + "1E"; }

const std::string TOP_FRAME = "╒" + rep(30, "═") + "╕";
const std::string PLAIN_BOTTOM = "╘" + rep(30, "═") + "╛";
// The indicator must be 13 cells long. Corner, 16 frame cells, indicator, one frame cell and
// corner then make 32, the span of columns 25 to 56, and the indicator starts on column 25 + 1 +
// 16 = 42.
std::string bottomWithMore(const std::string& indicator) { return "╘" + rep(16, "═") + indicator + "═╛"; }

// Items are numbered from 1, as the list counts them; a count of zero gives an empty list.
std::vector<std::string> numbered(int count, const std::string& stem) {
    std::vector<std::string> list;
    for (int i = 1; i <= count; ++i) list.push_back(stem + std::to_string(i));
    return list;
}

// Adds nothing to the fixture but its own suite name. Tests that loop over cases call SetUp()
// again themselves, because the framework runs it once per test and not once per case.
class PickWindowTest : public PickFixture {};

TEST_F(PickWindowTest, IssueMenuFillsItsRectangleAndWaitsWithTheBarOnItem1) {
    uint16_t choice = 1;
    bool result = false;
    ASSERT_EQ(runReaderList(issueItems(), choice, result), STILL_WAITING);

    EXPECT_EQ(rowText(5, 25, 56), TOP_FRAME);
    EXPECT_EQ(rowAttrs(5, 25, 56), rep(32, "1E"));
    // With the window's top frame on row 5, item i stands on row 5 + i, so the 15 visible items
    // fill rows 6 to 20 and the bottom frame is on row 21.
    for (int i = 1; i <= 15; ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(rowText(5 + i, 25, 56), listRow(issue(i)));
        EXPECT_EQ(rowAttrs(5 + i, 25, 56), listAttrs(i == 1));
    }
    // The more indicator stands on columns 42 to 54.
    EXPECT_EQ(rowText(21, 42, 54), "  ↓ for more ");
    EXPECT_EQ(rowText(21, 25, 56), bottomWithMore("  ↓ for more "));
    EXPECT_EQ(rowAttrs(21, 25, 56), rep(32, "1E"));
    // The cursor stands hidden on the bar's first cell.
    EXPECT_TRUE(host::video::cursorHidden());
    // The host counts columns and rows from 0 and the tests count from 1, hence the + 1. Column 26
    // is the first cell inside the left frame and row 6 the first item row.
    EXPECT_EQ(host::video::cursorColumn + 1, 26);
    EXPECT_EQ(host::video::cursorRow + 1, 6);
}

TEST_F(PickWindowTest, EveryCellAroundTheListIsLeftAlone) {
    // A patterned screen makes a stray write show up; on a blank screen, blanks written outside
    // the window would pass unnoticed.
    paintPattern();
    // Each cell as its glyph and attribute, outside columns 25 to 56 of rows 5 to 21.
    auto outside = [] {
        std::vector<std::string> cells;
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                if (row >= 5 && row <= 21 && column >= 25 && column <= 56) continue;
                cells.push_back(rowText(row, column, column) + rowAttrs(row, column, column));
            }
        }
        return cells;
    };
    // Taken before the list opens and compared while it is still open, so this checks the drawing
    // itself and not what closing puts back.
    const std::vector<std::string> before = outside();
    uint16_t choice = 1;
    bool result = false;
    ASSERT_EQ(runReaderList(issueItems(), choice, result), STILL_WAITING);
    EXPECT_EQ(outside(), before);
}

TEST_F(PickWindowTest, EndingPutsTheScreenCursorAndHeapBack) {
    paintPattern();
    screen::GOTOXYABS(7, 9);
    screen::SETCURSORSIZE(3, 5);
    // The picture and the free heap are noted after the cursor is placed and before the list
    // allocates anything, so they describe exactly the state the call has to return to.
    const std::string before = screenPicture();
    const size_t freeBefore = host::heap::freeBytes();
    machine.keys({input::KEY_DOWN, input::KEY_ENTER});
    uint16_t choice = 1;
    bool result = false;
    ASSERT_EQ(runReaderList(issueItems(), choice, result), RETURNED);
    EXPECT_TRUE(result);
    EXPECT_EQ(screenPicture(), before);
    EXPECT_EQ(screen::WHEREXABS(), 7);
    EXPECT_EQ(screen::WHEREYABS(), 9);
    EXPECT_EQ(screen::CURSORTYPESL(), 0x0305);
    EXPECT_EQ(screen::CURRENTWINDOW, nullptr);
    EXPECT_EQ(host::heap::freeBytes(), freeBefore);
}

// The caller's choice is written on Esc as well as on Enter, and the result is true for both; only
// PICKCMDNUM tells the two apart. Two Downs from item 1 and then Esc give choice 3 with PKSEXIT.
TEST_F(PickWindowTest, LeavingAndPickingReturnTheItemUnderTheBar) {
    struct {
        const char* name;
        std::vector<uint16_t> keys;
        uint8_t command;
        uint16_t choice;
    } cases[] = {
        {"Esc keeps the item under the bar", {input::KEY_DOWN, input::KEY_DOWN, input::KEY_ESC}, pick::PKSEXIT, 3},
        {"Enter picks it", {input::KEY_DOWN, input::KEY_ENTER}, pick::PKSSELECT, 2},
        {"F1 and unbound keys do not end", {input::KEY_F1, F2, 0x0F09, input::KEY_ENTER}, pick::PKSSELECT, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh fixture, and its keys are queued after this call so that
        // they belong to the new script.
        SetUp();
        for (uint16_t key : c.keys) machine.key(key);
        uint16_t choice = 1;
        bool result = false;
        ASSERT_EQ(runReaderList(issueItems(), choice, result), RETURNED);
        EXPECT_TRUE(result);
        EXPECT_EQ(pick::PICKCMDNUM, c.command);
        EXPECT_EQ(choice, c.choice);
    }
}

// The list starts with `choice` under the bar, takes `keys`, and must end with item `current`
// under the bar and item `topItem` on the first row. Both are item numbers counted from 1, not
// screen rows.
struct MoveCase {
    const char* name;
    int count;
    uint16_t choice;
    std::vector<uint16_t> keys;
    uint16_t current;
    int topItem;
};

TEST_F(PickWindowTest, MovementCommandsFollowThePagingAndWrappingRules) {
    using namespace input;
    // A page key moves the bar by the 15 rows, held within 1 to 22, and the page follows only as
    // far as the bar needs. PgDn from item 1 gives 1 + 15 = 16 on the bottom row, so the top is 16
    // - 14 = 2; the next one is held at 22, with the top at 22 - 14 = 8. PgUp from 22 gives 7,
    // which becomes the top row. When all items fit, the top stays 1 and a move past one end lands
    // on the other, but PgDn from the middle stops at the last item first.
    const MoveCase cases[] = {
        // 22 items in 15 rows: the bar stops at the ends.
        {"Down on the bottom row scrolls one item", 22, 15, {KEY_DOWN}, 16, 2},
        {"fifteen Downs from item 1", 22, 1, std::vector<uint16_t>(15, KEY_DOWN), 16, 2},
        {"PgDn from item 1", 22, 1, {KEY_PGDN}, 16, 2},
        {"PgDn twice", 22, 1, {KEY_PGDN, KEY_PGDN}, 22, 8},
        {"a third PgDn changes nothing", 22, 1, {KEY_PGDN, KEY_PGDN, KEY_PGDN}, 22, 8},
        {"PgUp from item 22", 22, 22, {KEY_PGUP}, 7, 7},
        {"PgUp on the first page goes to its top", 22, 10, {KEY_PGUP}, 1, 1},
        {"PgDn on the last page goes to its bottom", 22, 22, {KEY_UP, KEY_UP, KEY_PGDN}, 22, 8},
        {"Up on item 1 stays", 22, 1, {KEY_UP}, 1, 1},
        {"Down on item 22 stays", 22, 22, {KEY_DOWN}, 22, 8},
        {"Up on the top row scrolls", 22, 22, {KEY_PGUP, KEY_UP}, 6, 6},
        {"End", 22, 1, {KEY_END}, 22, 8},
        {"Home", 22, 22, {KEY_HOME}, 1, 1},
        {"Ctrl-Q c, Ctrl-Q r", 22, 5, {CTRL_Q, 0x2E63, CTRL_Q, 0x1372, KEY_DOWN}, 2, 1},
        {"Ctrl-Q C", 22, 5, {CTRL_Q, 0x2E43}, 22, 8},
        {"Right and Left move like Down and Up", 22, 5, {KEY_RIGHT, KEY_RIGHT, KEY_LEFT}, 6, 1},
        {"Ctrl-X, Ctrl-Z down, Ctrl-E, Ctrl-W up", 22, 5, {0x2D18, 0x2C1A, 0x2C1A, 0x1205, 0x1117}, 6, 1},
        {"Ctrl-D, Ctrl-S", 22, 5, {0x2004, 0x2004, 0x1F13}, 6, 1},
        {"Ctrl-C pages down, Ctrl-R up", 22, 1, {0x2E03, 0x1312}, 1, 1},
        {"Ctrl-C pages down, Down", 22, 1, {0x2E03, KEY_DOWN}, 17, 3},
        // 10 items all fit: the bar wraps.
        {"Up on item 1 wraps", 10, 1, {KEY_UP}, 10, 1},
        {"Down on item 10 wraps", 10, 10, {KEY_DOWN}, 1, 1},
        {"PgUp on item 1 wraps", 10, 1, {KEY_PGUP}, 10, 1},
        {"PgDn on item 10 wraps", 10, 10, {KEY_PGDN}, 1, 1},
        {"PgDn mid-list", 10, 4, {KEY_PGDN}, 10, 1},
        // One item: nothing moves it.
        {"one item", 1, 1, {KEY_UP, KEY_DOWN, KEY_PGUP, KEY_PGDN, KEY_HOME, KEY_END, KEY_LEFT, KEY_RIGHT}, 1, 1},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (uint16_t key : c.keys) machine.key(key);
        // The closing Esc makes the call return, which writes the choice back. It moves nothing,
        // so the last pass recorded is the one that was waiting for it and shows the final
        // position.
        machine.key(KEY_ESC);
        uint16_t choice = c.choice;
        bool result = false;
        ASSERT_EQ(runReaderList(numbered(c.count, " Item "), choice, result), RETURNED);
        EXPECT_EQ(choice, c.current);
        EXPECT_EQ(passes.back().current, c.current);
        // The expected text is padded to the full list width, so " Item 1" cannot be taken for the
        // beginning of " Item 16".
        EXPECT_EQ(passes.back().topRow, padded(" Item " + std::to_string(c.topItem)));
    }
}

// A choice within the first 15 items keeps the page at item 1 and puts the bar on row 5 + choice.
// A later one puts the bar on the bottom row, 20, with choice - 14 on top: 16 gives 2 and 22 gives
// 8. Zero and numbers past the last item, such as 23, start at item 1.
TEST_F(PickWindowTest, TheChoiceGivesTheFirstPageOrTheBottomRow) {
    struct {
        uint16_t choice;
        uint16_t current;
        int topItem;
        int barRow;
    } cases[] = {
        {0, 1, 1, 6}, {1, 1, 1, 6}, {15, 15, 1, 20}, {16, 16, 2, 20}, {20, 20, 6, 20}, {22, 22, 8, 20}, {23, 1, 1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("choice " + std::to_string(c.choice));
        SetUp();
        uint16_t choice = c.choice;
        bool result = false;
        ASSERT_EQ(runReaderList(issueItems(), choice, result), STILL_WAITING);
        // No key is queued, so the hook has run once, before the first wait for input, and the
        // screen shows the opening position.
        ASSERT_EQ(passes.size(), 1u);
        EXPECT_EQ(passes[0].current, c.current);
        EXPECT_EQ(rowText(6, 26, 55), issue(c.topItem));
        EXPECT_EQ(rowAttrs(c.barRow, 26, 55), rep(30, "4F"));
        EXPECT_EQ(rowText(c.barRow, 26, 55), issue(c.current));
    }
}

TEST_F(PickWindowTest, ShortListShrinksItsWindow) {
    paintPattern();
    // Row 15 is the first row below the shrunken window: the frame on row 3, ten items on rows 4
    // to 13 and the bottom frame on row 14. Its text and attributes must outlive the drawing.
    const std::string row15 = rowText(15) + rowAttrs(15);
    uint16_t choice = 0;
    bool result = false;
    ASSERT_EQ(runReaderList(numbered(10, "Title "), choice, result, 3), STILL_WAITING);
    EXPECT_EQ(rowText(3, 25, 56), TOP_FRAME);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(rowText(3 + i, 25, 56), listRow(padded("Title " + std::to_string(i))));
    // Everything fits: no more indicator on the bottom frame.
    EXPECT_EQ(rowText(14, 25, 56), PLAIN_BOTTOM);
    EXPECT_EQ(rowText(15) + rowAttrs(15), row15);
}

TEST_F(PickWindowTest, OneItemHasAThreeRowWindowAndEnterPicksIt) {
    paintPattern();
    const std::string row8 = rowText(8) + rowAttrs(8);
    // Down is consumed without effect, since the only item is both first and last. The list then
    // waits again, with the bar still on row 6.
    machine.key(input::KEY_DOWN);
    uint16_t choice = 0;
    bool result = false;
    ASSERT_EQ(runReaderList({" Only "}, choice, result), STILL_WAITING);
    EXPECT_EQ(rowText(5, 25, 56), TOP_FRAME);
    EXPECT_EQ(rowText(6, 25, 56), listRow(padded(" Only ")));
    EXPECT_EQ(rowAttrs(6, 25, 56), listAttrs(true));
    EXPECT_EQ(rowText(7, 25, 56), PLAIN_BOTTOM);
    EXPECT_EQ(rowText(8) + rowAttrs(8), row8);

    // The first list was left waiting, so the second half starts afresh with its own script, to
    // see the same list end normally.
    SetUp();
    machine.key(input::KEY_ENTER);
    ASSERT_EQ(runReaderList({" Only "}, choice, result), RETURNED);
    EXPECT_TRUE(result);
    EXPECT_EQ(pick::PICKCMDNUM, pick::PKSSELECT);
    EXPECT_EQ(choice, 1);
}

// With 22 items in 15 rows, PgDn from item 1 shows items 2 to 16: one item lies above and six
// below, so both arrows appear. The last page, items 8 to 22, has nothing below. A missing arrow
// is a blank, which keeps the text 13 cells long and lets a new indicator cover the old one
// completely.
TEST_F(PickWindowTest, MoreIndicatorMarksWhatLiesAboveAndBelow) {
    using namespace input;
    struct {
        const char* name;
        std::vector<uint16_t> keys;
        std::string indicator;
    } cases[] = {
        {"first page", {}, "  ↓ for more "},
        {"a middle page", {KEY_PGDN}, " ↑↓ for more "},
        {"last page", {KEY_END}, " ↑  for more "},
        {"back to the first page", {KEY_END, KEY_HOME}, "  ↓ for more "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (uint16_t key : c.keys) machine.key(key);
        uint16_t choice = 1;
        bool result = false;
        ASSERT_EQ(runReaderList(issueItems(), choice, result), STILL_WAITING);
        EXPECT_EQ(rowText(21, 25, 56), bottomWithMore(c.indicator));
        EXPECT_EQ(rowAttrs(21, 25, 56), rep(32, "1E"));
    }
}

// The inner width is the right column minus 26. An indicator needs its own length plus one frame
// cell on each side: 13 + 2 = 15 for the long form and 4 + 2 = 6 for the short one. Right column
// 41 is therefore the narrowest list with the long form, and 32 the narrowest with any. The spare
// frame cells go to the left of it.
TEST_F(PickWindowTest, NarrowListsGetTheShortIndicatorOrNone) {
    const struct {
        uint8_t right;
        std::string bottom;
    } cases[] = {
        {41, "╘═  ↓ for more ═╛"},                 // 15 wide: the long form
        {40, "╘" + rep(9, "═") + "  ↓ ═╛"},     // 14 wide: the short form
        {36, "╘═════  ↓ ═╛"},                      // 10 wide
        {32, "╘═  ↓ ═╛"},                          // 6 wide
        {31, "╘═════╛"},                           // 5 wide: no room for it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("right column " + std::to_string(c.right));
        SetUp();
        // PICKWINDOW is called directly here because the right column varies. The item function is
        // given only a number, so the list itself must be in the fixture's `items` before the
        // call.
        items = issueItems();
        uint16_t choice = 1;
        ASSERT_EQ(run([&] { pick::PICKWINDOW(itemText, 22, 25, 5, c.right, 21, true, COLORS, "", choice); }),
                  STILL_WAITING);
        EXPECT_EQ(rowText(21, 25, c.right), c.bottom);
    }
}

TEST_F(PickWindowTest, ItemsAreCutOrPaddedToTheListWidth) {
    const std::string longText = "0123456789abcdefghijklmnopqrstuvwxyz";
    // The bar is put on the short item so that the attribute check also covers its padding: all 30
    // cells must carry the bar colour, not just the one holding the "x".
    uint16_t choice = 2;
    bool result = false;
    ASSERT_EQ(runReaderList({longText, "x", ""}, choice, result), STILL_WAITING);
    // The text has 36 characters and only the first 30 are shown, up to the letter t; the rest
    // must not run into the frame.
    EXPECT_EQ(rowText(6, 25, 56), listRow(longText.substr(0, 30)));
    EXPECT_EQ(rowText(7, 25, 56), listRow(padded("x")));
    EXPECT_EQ(rowText(8, 25, 56), listRow(padded("")));
    EXPECT_EQ(rowAttrs(6, 25, 56), listAttrs(false));
    EXPECT_EQ(rowAttrs(7, 25, 56), listAttrs(true));
}

TEST_F(PickWindowTest, HookRunsOncePerPassWithTheCurrentItem) {
    using namespace input;
    machine.keys({KEY_DOWN, KEY_DOWN, KEY_UP, F2, KEY_ESC});
    uint16_t choice = 1;
    bool result = false;
    ASSERT_EQ(runReaderList(issueItems(), choice, result), RETURNED);
    std::vector<uint16_t> seen;
    for (const Pass& pass : passes) seen.push_back(pass.current);
    // The hook runs before the key of its pass is read, so five keys give five passes: item 1
    // before the first Down, then 2, 3 and 2, and 2 again because F2 moves nothing.
    EXPECT_EQ(seen, (std::vector<uint16_t>{1, 2, 3, 2, 2}));
    // A pass that moves nothing draws nothing, yet asks for the current item once.
    EXPECT_EQ(passes[4].cellsWritten, passes[3].cellsWritten);
    // The counts are running totals, so the difference between two neighbouring passes is the work
    // done for the key between them, here F2.
    EXPECT_EQ(passes[4].itemCalls, passes[3].itemCalls + 1);
}

// Cells counted: every cell store between two hook calls. The recording hook writes
// nothing, there is no mouse, and the search display does not change.
TEST_F(PickWindowTest, BarMoveInsideThePageRewritesTwoRowsOnly) {
    using namespace input;
    machine.keys({KEY_DOWN, KEY_END, KEY_UP});
    // From item 14, Down reaches 15, still on the first page. End then jumps to 22 with item 8 on
    // top, and Up moves to 21 without scrolling. The three keys thus give one page change between
    // two moves inside a page.
    uint16_t choice = 14;
    bool result = false;
    ASSERT_EQ(runReaderList(issueItems(), choice, result), STILL_WAITING);
    ASSERT_EQ(passes.size(), 4u);
    EXPECT_EQ(passes[1].cellsWritten - passes[0].cellsWritten, 2u * 30u) << "bar from row 14 to 15";
    // 450 item cells and the 13 of the indicator, 463 in all: a page change does not draw the rest
    // of the frame again.
    EXPECT_EQ(passes[2].cellsWritten - passes[1].cellsWritten, 15u * 30u + 13u) << "new page and indicator";
    EXPECT_EQ(passes[3].cellsWritten - passes[2].cellsWritten, 2u * 30u) << "bar up on the last page";
    // On the last page item 21 stands on row 5 + 21 - 8 + 1 = 19, and item 22, which the bar has
    // left, on row 20.
    EXPECT_EQ(rowAttrs(19, 26, 55), rep(30, "4F"));
    EXPECT_EQ(rowAttrs(20, 26, 55), rep(30, "1F"));
}

// The tuple holds copies, so a snapshot stays as it was when the globals change later, and a
// single comparison covers them all. A setting missing from this list would not be checked.
auto settings() {
    using namespace pick;
    return std::make_tuple(PICKMINROWS, PICKMAXROWS, PICKMATRIX, PICKSTICK, PICKMORE, PICKALTERPAGEROW,
                           PICKSRCH, SRCHSTART, PICKSRCHSTAT, HIDECURSOR, PICKMOUSESCROLL, PICKMOUSEPAGE,
                           PICKMOUSEENABLED);
}

// Sets the same globals that settings() collects, so a new setting belongs in both. A value equal
// to the default would prove little, because the hook resets the settings and a lost restore would
// then not show.
void changeEverySetting() {
    using namespace pick;
    PICKMINROWS = 3;
    PICKMAXROWS = 12;
    PICKMATRIX = 2;
    PICKSTICK = false;
    PICKMORE = false;
    PICKALTERPAGEROW = false;
    PICKSRCH = STRINGPICKSRCH;
    SRCHSTART = 2;
    PICKSRCHSTAT = false;
    HIDECURSOR = false;
    PICKMOUSESCROLL = false;
    PICKMOUSEPAGE = true;
    PICKMOUSEENABLED = true;
}

// Settings changed before the call are in force during it; whatever the hook changes
// while the list runs is undone when the call returns.
TEST_F(PickWindowTest, CallLeavesEverySettingAsItWas) {
    changeEverySetting();
    const auto before = settings();
    // The hook captures nothing and reaches this flag as a static. It starts true and is combined
    // with CHECKBREAK at each hook call, so one call that finds break checking off makes it false
    // for good; if the hook did not run at all it would stay true and the test would fail.
    static bool breakChecked;
    breakChecked = true;
    pick::PICKUSERPTR = [](uint16_t) {
        breakChecked = breakChecked && input::CHECKBREAK;
        pick::resetPickSettings();
    };
    machine.keys({input::KEY_DOWN, 0x3062, input::KEY_END, input::KEY_ESC});
    items = issueItems();
    uint16_t choice = 1;
    ASSERT_EQ(run([&] { pick::PICKWINDOW(itemText, 22, 25, 5, 56, 21, true, COLORS, "", choice); }), RETURNED);
    EXPECT_EQ(settings(), before);
    EXPECT_FALSE(breakChecked) << "the break key is off while the list runs";
    EXPECT_TRUE(input::CHECKBREAK);
    EXPECT_EQ(pick::PICKCMDNUM, pick::PKSEXIT) << "the ending command is not put back";

    // PICKBAR on its own gives them back as well.
    screen::WINDOWPTR window = nullptr;
    // PICKBAR works in a window that already exists, so the test makes one with the same rectangle
    // that PICKWINDOW was given above.
    ASSERT_TRUE(screen::MAKEWINDOW(window, 25, 5, 56, 21, true, true, false, 0x1F, 0x1E, 0x2F, ""));
    machine.key(input::KEY_ESC);
    uint16_t first = 1;
    ASSERT_EQ(run([&] { pick::PICKBAR(window, itemText, 22, COLORS, false, choice, first); }), RETURNED);
    EXPECT_EQ(settings(), before);
    // PICKBAR leaves the window it was given in place, so the test has to remove it before the
    // next list opens.
    screen::DISPOSEWINDOW(screen::ERASETOPWINDOW());

    // The layout chosen before the call is in force again for the next list.
    machine.key(input::KEY_ENTER);
    bool result = false;
    ASSERT_EQ(run([&] { result = pick::PICKWINDOW(itemText, 22, 25, 5, 56, 21, true, COLORS, "", choice); }),
              RETURNED);
    EXPECT_TRUE(result);
}

// A hook that opens a list of its own: the outer list goes on in its own window.
TEST_F(PickWindowTest, ListOpenedByTheHookLeavesTheOuterListIntact) {
    static bool opened;
    opened = false;
    items = issueItems();
    pick::PICKUSERPTR = [](uint16_t) {
        // The hook runs on each pass of the outer list, and the inner list must not open a third
        // one. The flag is therefore set before the inner call and not after it.
        if (opened) return;
        opened = true;
        uint16_t inner = 1;
        pick::PICKWINDOW([](uint16_t k) { return "inner " + std::to_string(k); }, 3, 30, 10, 50, 20, true, COLORS,
                         "", inner);
    };
    // The inner list opens in the first hook call, before the outer list has read a key, so Esc
    // ends the inner one and Down goes to the outer one. The inner window has three items and
    // covers rows 10 to 14, where outer items 5 to 9 stand; they must be back afterwards, with the
    // bar on item 2.
    machine.keys({input::KEY_ESC, input::KEY_DOWN});
    uint16_t choice = 1;
    ASSERT_EQ(run([&] { pick::PICKWINDOW(itemText, 22, 25, 5, 56, 21, true, COLORS, "", choice); }),
              STILL_WAITING);
    EXPECT_TRUE(opened);
    for (int i = 1; i <= 15; ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(rowText(5 + i, 25, 56), listRow(issue(i)));
        EXPECT_EQ(rowAttrs(5 + i, 25, 56), listAttrs(i == 2));
    }
    EXPECT_EQ(rowText(21, 25, 56), bottomWithMore("  ↓ for more "));
}

// `choice` and `first` are read as the wanted position and written back as the final one. The
// wanted page stays if it holds the choice: 10 lies within 5 to 19. Otherwise it moves just far
// enough: for choice 21 and first 2 the top becomes 21 - 14 = 7. The top is also held between 1
// and 22 - 14 = 8.
TEST_F(PickWindowTest, PickBarPlacesTheBarByChoiceAndFirstAndCanErase) {
    struct {
        uint16_t choice, first;
        uint16_t current, top;
    } cases[] = {
        {10, 5, 10, 5},  // on the wanted page: it stays
        {3, 5, 3, 3},    // above it: top row
        {21, 2, 21, 7},  // below it: bottom row
        {5, 0, 5, 1},
        {22, 20, 22, 8},  // never past the last page
        {0, 4, 1, 1},     // no choice: item 1 on the first page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("choice " + std::to_string(c.choice) + " first " + std::to_string(c.first));
        SetUp();
        items = issueItems();
        screen::WINDOWPTR window = nullptr;
        ASSERT_TRUE(screen::MAKEWINDOW(window, 25, 5, 56, 21, true, true, false, 0x1F, 0x1E, 0x2F, ""));
        // Esc alone ends the call without a move, so what comes back is the placement itself.
        machine.key(input::KEY_ESC);
        uint16_t choice = c.choice, first = c.first;
        ASSERT_EQ(run([&] { pick::PICKBAR(window, itemText, 22, COLORS, true, choice, first); }), RETURNED);
        EXPECT_EQ(choice, c.current);
        EXPECT_EQ(first, c.top);
        // Erased: the bar in the window's colours, the indicator's place plain frame.
        const int barRow = 5 + c.current - c.top + 1;
        EXPECT_EQ(rowAttrs(barRow, 26, 55), rep(30, "1F"));
        EXPECT_EQ(rowText(21, 25, 56), PLAIN_BOTTOM);
        EXPECT_EQ(screen::CURRENTWINDOW, window) << "the window is the caller's to remove";
    }
}

// The counterpart of the erasing case: with the erase argument false, the bar stays in its colour
// on row 7, where item 2 stands, and the indicator stays in the frame.
TEST_F(PickWindowTest, PickBarWithoutEraseLeavesTheBarShown) {
    items = issueItems();
    screen::WINDOWPTR window = nullptr;
    ASSERT_TRUE(screen::MAKEWINDOW(window, 25, 5, 56, 21, true, true, false, 0x1F, 0x1E, 0x2F, ""));
    machine.keys({input::KEY_DOWN, input::KEY_ESC});
    uint16_t choice = 1, first = 1;
    ASSERT_EQ(run([&] { pick::PICKBAR(window, itemText, 22, COLORS, false, choice, first); }), RETURNED);
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(rowAttrs(7, 26, 55), rep(30, "4F"));
    EXPECT_EQ(rowText(21, 25, 56), bottomWithMore("  ↓ for more "));
}

// Covers bad arguments, an unchosen layout and both points at which memory can run out. In the
// last case the record fits but the 200 bytes left cannot hold the 32 x 17 = 544 covered cells, so
// the record already obtained has to be given back for the free heap to match.
TEST_F(PickWindowTest, ListsThatCannotBeShownReturnFalseAndLeaveEverythingAlone) {
    struct {
        const char* name;
        int count;
        bool layout;
        bool withItems;
        size_t heap;
    } cases[] = {
        {"no items", 0, true, true, host::heap::DEFAULT_CAPACITY},
        {"no layout chosen", 22, false, true, host::heap::DEFAULT_CAPACITY},
        {"no item function", 22, true, false, host::heap::DEFAULT_CAPACITY},
        {"no memory for the window record", 22, true, true, 64},
        {"no memory for the covered cells", 22, true, true, sizeof(screen::WINDOWREC) + 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The heap is cut to the size of the case after SetUp and before the free space is
        // measured, so the later comparison is against this smaller heap.
        host::heap::reset(c.heap);
        if (!c.layout) pick::resetPickWindow();
        items = issueItems();
        paintPattern();
        screen::GOTOXYABS(3, 4);
        const std::string before = screenPicture();
        const uint16_t cursorShape = screen::CURSORTYPESL();
        const size_t freeBefore = host::heap::freeBytes();
        // The command, the choice and the result are given values that a list which ran, or a call
        // that reported success, would not leave together; finding the first two unchanged and the
        // result false shows that the call gave up early.
        pick::PICKCMDNUM = pick::PKSHELP;
        uint16_t choice = 7;
        bool result = true;
        // No key is queued, so a list that did start would end as STILL_WAITING. RETURNED shows
        // that the call came back without asking for input.
        ASSERT_EQ(run([&] {
                      result = pick::PICKWINDOW(c.withItems ? itemText : nullptr, uint16_t(c.count), 25, 5, 56, 21,
                                                true, COLORS, "", choice);
                  }),
                  RETURNED);
        EXPECT_FALSE(result);
        EXPECT_EQ(screenPicture(), before);
        EXPECT_EQ(choice, 7);
        EXPECT_EQ(pick::PICKCMDNUM, pick::PKSHELP);
        EXPECT_EQ(screen::WHEREXABS(), 3);
        EXPECT_EQ(screen::WHEREYABS(), 4);
        EXPECT_EQ(screen::CURSORTYPESL(), cursorShape);
        EXPECT_EQ(screen::CURRENTWINDOW, nullptr);
        EXPECT_EQ(host::heap::freeBytes(), freeBefore);
    }
}

// With a null window there is nowhere to draw: the call must return without reading a key, and
// both in-out arguments keep the caller's values, 5 and 3.
TEST_F(PickWindowTest, PickBarWithoutAWindowReturnsAtOnce) {
    items = issueItems();
    paintPattern();
    const std::string before = screenPicture();
    uint16_t choice = 5, first = 3;
    ASSERT_EQ(run([&] { pick::PICKBAR(nullptr, itemText, 22, COLORS, true, choice, first); }), RETURNED);
    EXPECT_EQ(choice, 5);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(screenPicture(), before);
}

}  // namespace
