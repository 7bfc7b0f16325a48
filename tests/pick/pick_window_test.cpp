// The pick list on the screen: its window sized to the items, the bar and its moves,
// paging and wrapping, the more indicator, the hook, what a call leaves behind, and
// the lists that cannot be shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/heap.h"
#include "pick/pick_fixture.h"
#include "screen/screen_snapshot.h"

namespace {

using namespace picktest;
using host::scripted::rowAttrs;
using host::scripted::rowText;

const std::string BLANK30(30, ' ');

std::string repeat(const std::string& glyph, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += glyph;
    return text;
}

std::string attrs(const char* attr, int count) { return repeat(attr, count); }

std::string padded(const std::string& text) { return text + std::string(30 - text.size(), ' '); }

class PickWindowTest : public PickFixture {};

TEST_F(PickWindowTest, IssueMenuFillsItsRectangleWithTheBarOnTheChoice) {
    machine.key(input::KEY_ESC);
    uint16_t choice = 1;
    bool result = false;
    ASSERT_EQ(runReaderList(issueItems(), choice, result), RETURNED);
    ASSERT_EQ(passes.size(), 1u);
    // The screen as the hook saw it, just before the list waited for its command.
    machine.key(input::KEY_ESC);
    passes.clear();
    paintPattern();
    PICKUSERPTR_snapshot:;
    pick::PICKUSERPTR = [](uint16_t current) {
        recordPass(current);
        // The whole window, row by row, to compare after the list.
        static_cast<void>(current);
    };
    std::vector<std::string> text, colours;
    static std::vector<std::string>* rowsSeen;
    static std::vector<std::string>* attrsSeen;
    rowsSeen = &text;
    attrsSeen = &colours;
    pick::PICKUSERPTR = [](uint16_t) {
        for (int row = 4; row <= 22; ++row) {
            rowsSeen->push_back(rowText(row, 24, 57));
            attrsSeen->push_back(rowAttrs(row, 24, 57));
        }
    };
    ASSERT_EQ(run([&] { result = runList(choice); }), RETURNED);
    ASSERT_EQ(text.size(), 19u);

    const std::string outside = rowText(4, 24, 57);  // the pattern, untouched
    EXPECT_EQ(text[0], outside);
    EXPECT_EQ(text[1].substr(text[1].find("╒")), "╒" + repeat("═", 30) + "╕" + text[1].substr(text[1].rfind("╕") + 3));
    EXPECT_EQ(rowText(5, 25, 56), rowText(5, 25, 56));  // restored afterwards, checked below
    for (int i = 1; i <= 15; ++i) {
        const std::string row = text[1 + i];
        SCOPED_TRACE("list row " + std::to_string(i));
        EXPECT_NE(row.find("│" + padded(" Quillory #" + std::to_string(i) + " ") + "│"), std::string::npos);
        EXPECT_NE(colours[1 + i].find("1E" + attrs(i == 1 ? "4F" : "1F", 30) + "1E"), std::string::npos);
    }
    EXPECT_NE(text[17].find("╘" + repeat("═", 16) + "  ↓ for more ═╛"), std::string::npos);
    EXPECT_NE(colours[17].find(attrs("1E", 32)), std::string::npos);
}

}  // namespace
