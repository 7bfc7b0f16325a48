// The issue menu and the article menu: what each puts around its list, the results
// they hand to the issue loop, the description line and the pause after the menu.
#include "app/menus.h"

#include <utility>
#include <vector>

#include "host/heap.h"
#include "reader_fixture.h"
#include "util/heap_strings.h"

using host::scripted::rowAttrs;
using host::scripted::rowText;
using input::KEY_DOWN;
using input::KEY_ENTER;
using input::KEY_ESC;
using input::KEY_UP;

// Each test calls startReader, fills the title tables if it needs them, queues keys on the machine
// and runs a menu. A run ends as RETURNED when the menu is left, or as STILL_WAITING when the keys
// are used up and it wants more; the screen then shows the menu as the reader sees it. startReader
// has to come before setTitles, which writes through the table pointers obtained there.
class Menus : public ReaderFixture {
protected:
    // The state the issue loop gives the menus: modules started, bright backgrounds,
    // the title tables on the heap and the background pattern everywhere.
    void startReader() {
        screen::startTextScreen();
        input::startKeyboard();
        input::startMouse();
        pick::startPick();
        input::ENABLEEVENTHANDLING();
        // With blinking off, the top bit of an attribute means a bright background, so E0 on the
        // bottom row is black on yellow instead of blinking.
        screen::SETBLINK(false);
        ASSERT_TRUE(util::GETMEMCHECK(app::TITLEARRAY));
        ASSERT_TRUE(util::GETMEMCHECK(app::TITLEARRAYINDEX));
        ASSERT_TRUE(util::GETMEMCHECK(app::TITLEARRAYPROMPT));
        screen::FILLSCREEN(1, 1, 80, 25, screen::BLACK, screen::CYAN, '\xB0');
    }

    // Titles as the loader leaves them: entry k on line 10 × k.
    void setTitles(const std::vector<std::pair<char, std::string>>& titles) {
        app::TOTALPICKS = static_cast<uint16_t>(titles.size());
        // Starts from 0 because the loop only ever raises it; a wider list set earlier would
        // otherwise keep its width.
        app::LISTWIDTH = 0;
        for (uint16_t k = 1; k <= app::TOTALPICKS; ++k) {
            const std::string entry = " " + titles[k - 1].second + " ";
            (*app::TITLEARRAY)[k] = entry;
            (*app::TITLEARRAYPROMPT)[k] = titles[k - 1].first;
            (*app::TITLEARRAYINDEX)[k] = static_cast<uint16_t>(10 * k);
            app::LISTWIDTH = std::max<uint16_t>(app::LISTWIDTH, static_cast<uint16_t>(entry.size()));
        }
        // For the three titles the widest entry is " Review: Night Trains " with 22 characters, so
        // this is (80 - 22) / 2 = 29, the column of the window's left side.
        app::UPPERLEFT = static_cast<uint8_t>((80 - app::LISTWIDTH) / 2);
        app::FILETOREAD = "7";
    }

    // Entries 1 and 3 share a marker and entry 2 has the other, so moving the bar by one changes
    // the description each time, even when it wraps.
    void threeTitles() { setTitles({{'~', "Welcome Aboard"}, {'^', "Review: Night Trains"}, {'~', "Club News"}}); }

    // The counts are in cells and have to bring the row to 80 together with the middle, whose line
    // characters take several bytes each.
    std::string onPattern(int left, const std::string& middle, int right) {
        return rep(left, "░") + middle + rep(right, "░");
    }
};

TEST_F(Menus, IssueMenuHasItsHeaderFooterAndWindowOverThePattern) {
    startReader();
    EXPECT_EQ(run(app::QEXPICK), STILL_WAITING);

    // The title has 23 characters. The 57 cells left over cannot be halved, so the extra blank
    // goes to the right.
    EXPECT_EQ(rowText(1), blanks(28) + "Quillory Selection Menu" + blanks(29));
    EXPECT_EQ(rowAttrs(1), rep(80, "4F"));
    EXPECT_EQ(rowText(25), blanks(22) + "Select the magazine you want to view" + blanks(22));
    EXPECT_EQ(rowAttrs(25), rep(80, "E0"));
    for (int row : {2, 3, 4, 22, 23, 24}) {
        EXPECT_EQ(rowText(row), PATTERNROW) << row;
        EXPECT_EQ(rowAttrs(row), PATTERNATTRS) << row;
    }
    const std::string sides = rep(24, "30");
    EXPECT_EQ(rowText(5), onPattern(24, "╒" + rep(30, "═") + "╕", 24));
    EXPECT_EQ(rowAttrs(5), sides + rep(32, "1E") + sides);
    // Fifteen of the 22 issues fit, #1 to #15 on rows 6 to 20; the "for more" mark in the bottom
    // line stands for the other seven.
    for (int row = 6; row <= 20; ++row) {
        const std::string entry = " Quillory #" + std::to_string(row - 5) + " ";
        EXPECT_EQ(rowText(row), onPattern(24, "│" + entry + blanks(30 - static_cast<int>(entry.size())) + "│", 24));
        // Bar and entries differ in colour only between the side lines; the sides keep the frame's
        // 1E on the bar's row too.
        EXPECT_EQ(rowAttrs(row), sides + "1E" + rep(30, row == 6 ? "4F" : "1F") + "1E" + sides) << row;
    }
    EXPECT_EQ(rowText(21), onPattern(24, "╘" + rep(16, "═") + "  ↓ for more " + "═╛", 24));
    EXPECT_EQ(rowAttrs(21), sides + rep(32, "1E") + sides);
}

// Enter hands over the issue under the bar as a number and as text. Esc sets CHOICE to 0 but
// leaves FILETOREAD as it was, which is why each case starts with a name that no menu entry could
// give.
TEST_F(Menus, IssueMenuResults) {
    struct Case {
        uint16_t choiceBefore;
        std::vector<uint16_t> keys;
        uint16_t choice;
        std::string fileToRead;
    };
    const Case cases[] = {
        {0, {KEY_ENTER}, 1, "1"},
        {0, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}, 5, "5"},
        {22, {KEY_ENTER}, 22, "22"},
        {12, {KEY_ENTER}, 12, "12"},
        {30, {KEY_ENTER}, 1, "1"},  // no such issue: the bar starts on the first
        {12, {KEY_ESC}, 0, "earlier"},
        {3, {KEY_DOWN, KEY_ESC}, 0, "earlier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choiceBefore);
        restart();
        startReader();
        // Read after startReader, so the title tables are already counted and only what the menu
        // itself takes can make a difference.
        const size_t freeBefore = host::heap::freeBytes();
        app::CHOICE = c.choiceBefore;
        app::FILETOREAD = "earlier";
        for (uint16_t key : c.keys) machine.key(key, 10);
        ASSERT_EQ(run(app::QEXPICK), RETURNED);
        EXPECT_EQ(app::CHOICE, c.choice);
        EXPECT_EQ(app::FILETOREAD, c.fileToRead);
        // The menu's list lives on the heap only while the menu is open: the pointer has to be
        // null again and the bytes returned, whether it was left by Enter or Esc.
        EXPECT_EQ(app::QEXARRAY, nullptr);
        EXPECT_EQ(host::heap::freeBytes(), freeBefore);
    }
}

TEST_F(Menus, IssueMenuOnTheLastIssueShowsTheLastPage) {
    startReader();
    app::CHOICE = 22;
    EXPECT_EQ(run(app::QEXPICK), STILL_WAITING);
    // The page ends with the chosen issue: 22 - 15 + 1 = 8, so #8 is at the top and the bar on the
    // last row.
    EXPECT_EQ(rowText(6, 26, 55), " Quillory #8 " + blanks(17));
    EXPECT_EQ(rowText(20, 26, 55), " Quillory #22 " + blanks(16));
    EXPECT_EQ(rowAttrs(20, 26, 55), rep(30, "4F"));
}

TEST_F(Menus, ArticleMenuOfThreeTitles) {
    startReader();
    threeTitles();
    EXPECT_EQ(run(app::TITLEPICK), STILL_WAITING);

    EXPECT_EQ(rowText(1), blanks(34) + "Quillory #7" + blanks(35));
    EXPECT_EQ(rowAttrs(1), rep(80, "4F"));
    EXPECT_EQ(rowText(25), blanks(21) + "Select article/review you want to view" + blanks(21));
    EXPECT_EQ(rowAttrs(25), rep(80, "E0"));
    const std::string sides = rep(28, "30");
    EXPECT_EQ(rowText(3), onPattern(28, "╒" + rep(22, "═") + "╕", 28));
    EXPECT_EQ(rowAttrs(3), sides + rep(24, "1E") + sides);
    // Entries are padded to the widest one, 22 characters, so the bar covers the full width
    // whatever the length of its title.
    const char* entries[] = {" Welcome Aboard       ", " Review: Night Trains ", " Club News            "};
    for (int row = 4; row <= 6; ++row) {
        EXPECT_EQ(rowText(row), onPattern(28, std::string("│") + entries[row - 4] + "│", 28));
        EXPECT_EQ(rowAttrs(row), sides + "1E" + rep(22, row == 4 ? "4F" : "1F") + "1E" + sides);
    }
    // All three titles fit, so the bottom line is plain, without the mark for more.
    EXPECT_EQ(rowText(7), onPattern(28, "╘" + rep(22, "═") + "╛", 28));
    // Stops at row 22 because row 23 holds the description.
    for (int row = 8; row <= 22; ++row) {
        EXPECT_EQ(rowText(row), PATTERNROW) << row;
        EXPECT_EQ(rowAttrs(row), PATTERNATTRS) << row;
    }
}

TEST_F(Menus, DescriptionOnRow23BelongsToTheEntryUnderTheBar) {
    struct Case {
        std::vector<uint16_t> keys;
        int left, right;  // pattern cells either side of the description
        std::string text;
    };
    // The description follows the entry's marker: ~ gives the 44-character text, ^ the
    // 40-character one. Two steps up from the first title wrap to the third and then reach the
    // second.
    const Case cases[] = {
        {{}, 17, 19, " Article, list, or other points of interest "},
        {{KEY_DOWN}, 19, 21, " Book or magazine review or description "},
        // From the longer text to the shorter and back: nothing of either stays.
        {{KEY_DOWN, KEY_DOWN}, 17, 19, " Article, list, or other points of interest "},
        {{KEY_UP, KEY_UP}, 19, 21, " Book or magazine review or description "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        restart();
        startReader();
        threeTitles();
        for (uint16_t key : c.keys) machine.key(key, 10);
        EXPECT_EQ(run(app::TITLEPICK), STILL_WAITING);
        EXPECT_EQ(rowText(23), onPattern(c.left, c.text, c.right));
        EXPECT_EQ(rowAttrs(23), rep(c.left, "30") + rep(static_cast<int>(c.text.size()), "0E") + rep(c.right, "30"));
    }
}

TEST_F(Menus, ArticleMenuResults) {
    struct Case {
        uint16_t choiceBefore;
        std::vector<uint16_t> keys;
        uint16_t startLine, choice;
    };
    const Case cases[] = {
        {0, {KEY_ENTER}, 10, 1},
        {0, {KEY_DOWN, KEY_ENTER}, 20, 2},
        {0, {KEY_UP, KEY_ENTER}, 30, 3},  // all titles fit, so the bar wraps
        {2, {KEY_ENTER}, 20, 2},          // reopened on the title read last
        {0, {KEY_DOWN, KEY_DOWN, KEY_ESC}, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        restart();
        startReader();
        threeTitles();
        app::CHOICE = c.choiceBefore;
        for (uint16_t key : c.keys) machine.key(key, 10);
        ASSERT_EQ(run(app::TITLEPICK), RETURNED);
        EXPECT_EQ(app::STARTLINE, c.startLine);
        EXPECT_EQ(app::CHOICE, c.choice);
        // The description goes with the menu: its row must be back to the pattern, or the text
        // would stay on the screen that follows.
        EXPECT_EQ(rowText(23), PATTERNROW);
        EXPECT_EQ(rowAttrs(23), PATTERNATTRS);
        EXPECT_TRUE(input::WAITFORBUTTONRELEASE);
    }
}

TEST_F(Menus, ArticleMenuNeverTakesALineFromOutsideTheTitles) {
    // No titles at all, or a window that cannot be made while CHOICE names no title:
    // the menu counts as left. A title chosen before keeps its line.
    struct Case {
        const char* what;
        bool titles;
        size_t spareHeap;
        uint16_t choiceBefore;
        uint16_t startLine;
    };
    const Case cases[] = {
        {"no titles", false, 1 << 20, 0, 0},
        {"no room, nothing chosen", true, 100, 0, 0},
        {"no room, choice beyond the titles", true, 100, 9, 0},
        {"no room, a title chosen before", true, 100, 2, 20},
    };
    // The tables come out of the same heap, so their size is added to what each case is to have
    // spare. With 100 bytes over, startReader succeeds and the menu's window does not fit.
    const size_t tables = sizeof(app::TITLETYPE) + sizeof(app::TITLEINDEXTYPE) + sizeof(app::TITLEPROMPTTYPE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to be set ahead of restart and startReader, so that the tables are taken from a heap
        // of this size.
        heapCapacity = tables + c.spareHeap;
        restart();
        startReader();
        if (c.titles) threeTitles();
        app::FILETOREAD = "7";
        app::CHOICE = c.choiceBefore;
        pick::PICKCMDNUM = pick::PKSSELECT;  // as the issue menu leaves it
        ASSERT_EQ(run(app::TITLEPICK), RETURNED);
        EXPECT_EQ(app::STARTLINE, c.startLine);
        EXPECT_NE(host::scripted::screenText().find("Unable to execute PickWindow"), std::string::npos);
    }
}

class MenusTimed : public Menus, public ::testing::WithParamInterface<bool> {
protected:
    MenusTimed() { withMouse = GetParam(); }
};

TEST_P(MenusTimed, LeavingTheArticleMenuPausesOnlyWithAMouse) {
    startReader();
    threeTitles();
    machine.key(KEY_ESC, 100);
    ASSERT_EQ(run(app::TITLEPICK), RETURNED);
    // The Esc arrives after 100 ms, so this is the time the menu took to return once it had the
    // key.
    const uint64_t afterKey = machine.nowMs() - 100;
    if (GetParam()) {
        // The upper bound matters as well: one pause of about 200 ms, not one repeated or added to
        // another. Without a mouse the menu has to return almost at once.
        EXPECT_GE(afterKey, 200u);
        EXPECT_LT(afterKey, 250u);
    } else {
        EXPECT_LT(afterKey, 50u);
    }
}

INSTANTIATE_TEST_SUITE_P(MouseOrNot, MenusTimed, ::testing::Bool());

// A monochrome display shows white on blue and white on red alike, so the menus map
// their colours for it: the bar must still stand out, in reverse video.
class MonochromeMenus : public Menus {
protected:
    // Chosen in the constructor so that it is in place before SetUp and startReader run.
    MonochromeMenus() { display = host::MONOCHROME_DISPLAY; }
};

TEST_F(MonochromeMenus, TheBarIsReverseVideoAndTheEntriesBright) {
    startReader();
    EXPECT_EQ(run(app::QEXPICK), STILL_WAITING);
    // 70 is black on light grey, the reverse of normal text; 0F is bright white on black. Two
    // cells are enough to tell the bar from the entry below.
    EXPECT_EQ(rowAttrs(6, 26, 27), "7070");  // the bar on Quillory #1
    EXPECT_EQ(rowAttrs(7, 26, 27), "0F0F");  // the entry below it
    EXPECT_EQ(rowAttrs(5, 25, 26), "0F0F");  // the frame
}
