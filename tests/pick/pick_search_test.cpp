// Typing in a list: the bar jumps to the next item that begins with what was typed,
// the search string shows on the bottom frame row while it keeps finding items, and
// what cannot be searched for is ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pick/pick_fixture.h"
#include "support/text.h"

namespace {

using namespace picktest;
using host::scripted::rowAttrs;
using host::scripted::rowText;

// Two of the three items begin with B, so the start item decides which one "b" finds. The leading
// blank in each text has to be passed over before anything can match.
const std::vector<std::string> GREEK = {" Alpha ", " Beta ", " Bravo "};

// The bottom frame of a 30-wide list with `shown` at its left, in the header colours.
std::string frameWith(const std::string& shown) {
    // The length is counted in bytes, so `shown` must be plain ASCII to stay in step with the
    // cells, and at most 30 characters to leave the fill a count of zero or more. " BR " takes 4
    // cells and leaves 26 of frame.
    return "╘" + shown + rep(30 - int(shown.size()), "═") + "╛";
}
// Two hex digits stand for each cell, corners included: 1E is the second entry of COLORS and 2F
// the third.
std::string frameAttrsWith(const std::string& shown) {
    return "1E" + rep(int(shown.size()), "2F") + rep(30 - int(shown.size()), "1E") + "1E";
}

// The search string at every pass, next to what the fixture's hook records.
std::vector<std::string> searchStrings;
// Both vectors grow once per pass, so searchStrings[i] belongs to passes[i].
void recordWithSearch(uint16_t current) {
    recordPass(current);
    searchStrings.push_back(pick::SSTR);
}

class PickSearchTest : public PickFixture {
protected:
    // The base SetUp resets the pick module, so search can only be turned on after it. The strings
    // are emptied along with the passes to keep their indexes equal.
    void SetUp() override {
        PickFixture::SetUp();
        pick::PICKSRCH = pick::STRINGPICKSRCH;
        searchStrings.clear();
    }

    // The choice is passed by value and its final value is lost, so callers read the outcome from
    // the recorded passes. Keys the caller queued beforehand are taken before `typed`.
    int typeInto(std::vector<std::string> list, uint16_t choice, const std::string& typed) {
        machine.type(typed);
        bool result = false;
        useList(std::move(list));
        // useList installs recordPass as the hook, so this one must be set after it.
        pick::PICKUSERPTR = recordWithSearch;
        return run([&] { result = runList(choice); });
    }
};

TEST_F(PickSearchTest, TypedLettersJumpAndShowOnTheBottomFrameUntilOneMisses) {
    ASSERT_EQ(typeInto(GREEK, 1, "brx"), STILL_WAITING);
    struct {
        uint16_t current;
        std::string shown;
    } expected[] = {
        {1, ""},      // nothing typed yet
        {2, " B "},   // b: Beta
        {3, " BR "},  // r: Bravo
        {3, ""},      // x finds nothing: the bar stays and the frame comes back
    };
    ASSERT_EQ(passes.size(), std::size(expected));
    for (size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE("pass " + std::to_string(i + 1));
        EXPECT_EQ(passes[i].current, expected[i].current);
        EXPECT_EQ(passes[i].bottomFrame, frameWith(expected[i].shown));
        EXPECT_EQ(passes[i].bottomFrameAttrs, frameAttrsWith(expected[i].shown));
    }
}

// Esc ends each case, so the bar's last item comes back in `choice`. In "bxa" from item 1, b moves
// to Beta, x misses and empties the string, and a is then looked for alone from item 2, going
// round to Alpha.
TEST_F(PickSearchTest, SearchStartsAtTheCurrentItemAndGoesRound) {
    struct {
        const char* name;
        std::vector<std::string> list;
        uint16_t choice;
        std::string typed;
        uint16_t current;
    } cases[] = {
        {"the current item is tested first", GREEK, 2, "b", 2},
        {"upper case alike", GREEK, 2, "B", 2},
        {"on to the next match", GREEK, 1, "b", 2},
        {"round past the last item", GREEK, 3, "a", 1},
        {"a longer string", GREEK, 1, "br", 3},
        {"a miss leaves the bar", GREEK, 1, "bx", 2},
        {"nothing matches", GREEK, 1, "z", 1},
        {"after a miss the string starts again", GREEK, 1, "bxa", 1},
        {"leading blanks and controls are skipped", {"Alpha", "\t \x01 Beta"}, 1, "b", 2},
        {"a text shorter than the string never matches", {"Alpha", "Be", "Bet"}, 1, "bet", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        machine.type(c.typed);
        machine.key(input::KEY_ESC);
        useList(c.list);
        uint16_t choice = c.choice;
        ASSERT_EQ(run([&] { runList(choice); }), RETURNED);
        EXPECT_EQ(choice, c.current);
    }
}

TEST_F(PickSearchTest, OnlySixteenCharactersAreKeptAndTheDisplayIsCutToSixteen) {
    const std::string alphabet = " ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
    ASSERT_EQ(typeInto({" Alpha ", alphabet}, 1, "abcdefghijklmnopqrst"), STILL_WAITING);
    // One pass comes before any typing and one after each of the 20 letters, so passes[n] shows
    // the list after n characters.
    ASSERT_EQ(passes.size(), 21u);
    EXPECT_EQ(passes[1].current, 1) << "a: Alpha, the current item";
    EXPECT_EQ(passes[2].current, 2) << "ab: the alphabet";
    EXPECT_EQ(searchStrings[20], "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(passes[20].current, 2);
    struct {
        size_t typed;
        std::string shown;
    } shown[] = {
        {14, " ABCDEFGHIJKLMN "},
        {15, " ABCDEFGHIJKLMNO"},  // the closing blank is cut
        {16, " ABCDEFGHIJKLMNO"},  // and the last character
        {20, " ABCDEFGHIJKLMNO"},
    };
    // The display is the string with a blank on each side: 14 letters fill the 16 cells exactly,
    // and 15 leave no room for the closing blank.
    for (const auto& s : shown) {
        SCOPED_TRACE(std::to_string(s.typed) + " typed");
        EXPECT_EQ(passes[s.typed].bottomFrame, frameWith(s.shown));
        EXPECT_EQ(passes[s.typed].bottomFrameAttrs, frameAttrsWith(s.shown));
    }
}

// The low byte of a key word holds the character, so 0x3062 types a "b", which moves the bar from
// Alpha to Beta before the second key is tried.
TEST_F(PickSearchTest, WhatCannotBeSearchedForChangesNothing) {
    struct {
        const char* name;
        pick::SRCHTYPE mode;
        bool showString;
        std::vector<uint16_t> keys;
        uint16_t current;
        std::string sstr;
        std::string shown;
    } cases[] = {
        {"a character above 0x7F keeps the string", pick::STRINGPICKSRCH, true, {0x3062, 0x0084}, 2, "B", " B "},
        {"any other command empties it", pick::STRINGPICKSRCH, true, {0x3062, F2}, 2, "", ""},
        {"a move empties it", pick::STRINGPICKSRCH, true, {0x3062, input::KEY_DOWN}, 3, "", ""},
        {"lists without search ignore typing", pick::NOPICKSRCH, true, {0x3062}, 1, "", ""},
        {"search without its display", pick::STRINGPICKSRCH, false, {0x3062}, 2, "B", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Set after SetUp, which turns the string search on for every case.
        pick::PICKSRCH = c.mode;
        pick::PICKSRCHSTAT = c.showString;
        for (uint16_t key : c.keys) machine.key(key);
        useList(GREEK);
        pick::PICKUSERPTR = recordWithSearch;
        uint16_t choice = 1;
        ASSERT_EQ(run([&] { runList(choice); }), STILL_WAITING);
        EXPECT_EQ(passes.back().current, c.current);
        EXPECT_EQ(searchStrings.back(), c.sstr);
        EXPECT_EQ(passes.back().bottomFrame, frameWith(c.shown));
    }
}

// The page holds 15 rows. With T (item 20) on the bottom row, the top row shows item 6, F. From
// there the search for C goes round past V to item 3, which lands on the top row.
TEST_F(PickSearchTest, AFoundItemOffThePageComesOntoTheNearerEdge) {
    std::vector<std::string> letters;
    for (char letter = 'A'; letter <= 'V'; ++letter) letters.push_back(std::string(1, letter) + " item");
    machine.type("t");
    // F2 empties the search string. Without it the next letter would extend the string to "TC",
    // which no item matches.
    machine.key(F2);
    machine.type("c");
    machine.key(F2);
    machine.type("h");
    // Nothing more is typed here, as the keys are already queued.
    ASSERT_EQ(typeInto(letters, 1, ""), STILL_WAITING);
    struct {
        size_t pass;
        uint16_t current;
        char topItem;
    } expected[] = {
        {1, 20, 'F'},  // below the page: onto the bottom row
        {3, 3, 'C'},   // above it: onto the top row
        {5, 8, 'C'},   // on the page: the page stays
    };
    // The odd passes follow the letters and the even ones after the first follow F2.
    ASSERT_EQ(passes.size(), 6u);
    for (const auto& e : expected) {
        SCOPED_TRACE("pass " + std::to_string(e.pass + 1));
        EXPECT_EQ(passes[e.pass].current, e.current);
        EXPECT_EQ(passes[e.pass].topRow, padded(std::string(1, e.topItem) + " item"));
    }
}

TEST_F(PickSearchTest, DisplayEndsBeforeTheMoreIndicator) {
    std::vector<std::string> list(22, "x");
    list[0] = "ABCDEFGHIJKLMNOP";
    items = list;
    // No hook is needed, because the frame row is read from the screen once the list waits.
    pick::PICKUSERPTR = nullptr;
    machine.type("abcdefghij");
    uint16_t choice = 1;
    // 14 wide: the short indicator stands at column 35, so the display has 9 cells.
    ASSERT_EQ(run([&] { pick::PICKWINDOW(itemText, 22, 25, 5, 40, 21, true, COLORS, "", choice); }),
              STILL_WAITING);
    // A blank and eight letters fill columns 26 to 34. All ten typed letters still match item 1,
    // so the display stays up although the last two are not shown.
    EXPECT_EQ(rowText(21, 25, 40), "╘ ABCDEFGH  ↓ ═╛");
    EXPECT_EQ(rowAttrs(21, 25, 40), "1E" + rep(9, "2F") + rep(6, "1E"));
}

TEST_F(PickSearchTest, SearchRoutineIsTheStringSearchFromTheStart) {
    EXPECT_EQ(pick::PICKSRCHPTR, &pick::STRINGPICKSEARCH);
    // Another routine is asked instead, with the character and the current item.
    static std::vector<std::pair<char, uint16_t>> asked;
    asked.clear();
    // The character arrives as typed, in lower case. No item begins with q, so the bar can reach
    // item 3 only through this routine, which sets the item and returns true for a find.
    pick::PICKSRCHPTR = [](char ch, uint16_t& item) {
        asked.push_back({ch, item});
        item = 3;
        return true;
    };
    machine.type("q");
    machine.key(input::KEY_ESC);
    useList(GREEK);
    uint16_t choice = 2;
    ASSERT_EQ(run([&] { runList(choice); }), RETURNED);
    EXPECT_EQ(asked, (std::vector<std::pair<char, uint16_t>>{{'q', 2}}));
    EXPECT_EQ(choice, 3);
}

}  // namespace
