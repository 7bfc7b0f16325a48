// The start place is walked to through the screens: each case compares the screen
// it opens on with the screen a user reaches by pressing the keys, and the places
// the screens tell the page on the way.
#include "app/places.h"

#include <vector>

#include "host/keyboard.h"
#include "host/page.h"
#include "reader_fixture.h"

using host::scripted::screenText;
using input::KEY_CTRL_PGDN;
using input::KEY_DOWN;
using input::KEY_END;
using input::KEY_ENTER;
using input::KEY_ESC;
using input::KEY_HOME;

namespace {

std::vector<host::page::Place> told;

// Two issues: 2 with four articles over 100 lines, 4 without an index; 5 is missing.
std::string indexedIssue() {
    std::string text = "<>\r\n";
    for (int k = 1; k <= 4; ++k) {
        text += "~ Article " + std::to_string(k) + "\r\n";
        for (int line = 1; line < 25; ++line) text += "Article " + std::to_string(k) + ", line " + std::to_string(line) + "\r\n";
    }
    return text;
}

class Places : public ReaderFixture {
protected:
    void SetUp() override {
        ReaderFixture::SetUp();
        writeFile("QEX-2.TXT", indexedIssue());
        writeFile("QEX-4.TXT", crlf({"No index here", "line 2", "line 3"}));
        told.clear();
        host::page::setListener({[](const host::page::Place& place) { told.push_back(place); }});
    }
    void TearDown() override {
        host::page::setListener({});
        ReaderFixture::TearDown();
    }

    // The screen after the opening key and `keys`, each a person's press apart.
    std::string walked(std::vector<uint16_t> keys) {
        restart();
        machine.key(KEY_HOME, 50);
        for (uint16_t key : keys) machine.key(key, 50);
        EXPECT_EQ(runReader(), STILL_WAITING);
        return screenText();
    }

    std::string opened(uint16_t issue, uint16_t line, std::vector<uint16_t> keys = {}) {
        restart();
        app::OPENISSUE = issue;
        app::OPENLINE = line;
        machine.key(KEY_HOME, 50);
        for (uint16_t key : keys) machine.key(key, 50);
        EXPECT_EQ(runReader(), STILL_WAITING);
        EXPECT_FALSE(host::keyboard::waiting());  // every Enter of the walk was taken
        return screenText();
    }
};

std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<uint16_t> times(int n, uint16_t key) { return std::vector<uint16_t>(static_cast<size_t>(n), key); }

TEST_F(Places, AStartPlaceShowsTheScreenAWalkThereShows) {
    // The articles start on their titles: lines 2, 27, 52 and 77.
    const std::vector<uint16_t> toIssue2 = {KEY_DOWN, KEY_ENTER};
    const std::vector<uint16_t> toArticle3 = toIssue2 + std::vector<uint16_t>{KEY_DOWN, KEY_DOWN, KEY_ENTER};
    struct Case {
        const char* what;
        uint16_t issue, line;
        std::vector<uint16_t> walk;
    };
    const std::vector<Case> cases = {
        {"the article menu", 2, 0, toIssue2},
        {"a line inside an article", 2, 60, toArticle3 + times(8, KEY_DOWN)},
        {"an article's first line", 2, 52, toArticle3},
        {"the line before an article", 2, 51, toIssue2 + std::vector<uint16_t>{KEY_DOWN, KEY_ENTER} + times(24, KEY_DOWN)},
        {"a line before the first article", 2, 1, toIssue2 + std::vector<uint16_t>{KEY_ENTER} + times(5, input::KEY_UP)},
        {"a line past the end", 2, 5000, toArticle3 + std::vector<uint16_t>{KEY_CTRL_PGDN}},
        {"the last line an address names, far past the end", 2, 65535, toArticle3 + std::vector<uint16_t>{KEY_CTRL_PGDN}},
        {"an issue without an index", 4, 0, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}},
        {"a missing issue", 5, 7, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}},
        {"an issue the menu has not", 30, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = walked(c.walk);
        const std::string shown = opened(c.issue, c.line);
        EXPECT_TRUE(shown == expected) << shown << "\nwalked:\n" << expected;
    }
}

TEST_F(Places, EscFromAStartPlaceGoesBackAsFromTheWalk) {
    const std::vector<uint16_t> walk = {KEY_DOWN, KEY_ENTER, KEY_END, KEY_ENTER, KEY_DOWN, KEY_DOWN};
    for (const std::vector<uint16_t>& back : {std::vector<uint16_t>{KEY_ESC}, std::vector<uint16_t>{KEY_ESC, KEY_ESC}}) {
        const std::string expected = walked(walk + back);
        const std::string shown = opened(2, 79, back);
        EXPECT_TRUE(shown == expected) << shown << "\nwalked:\n" << expected;
    }
}

// The page's Forward into an article menu names the line read next: the menu opens with
// its bar on the article holding it, so the next Forward's Enter opens that article.
TEST_F(Places, AnArticleMenuOpensOnTheArticleTheComingPlaceNames) {
    const std::string expected = walked({KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    restart();
    machine.key(KEY_HOME, 50).key(KEY_DOWN, 50);
    host::page::setComingPlace({2, 60, {}});
    machine.key(KEY_ENTER, 50).key(KEY_ENTER, 50);
    EXPECT_EQ(runReader(), STILL_WAITING);
    EXPECT_TRUE(screenText() == expected) << screenText();
    EXPECT_EQ(host::page::takeComingPlace(), host::page::Place{}) << "taken by the menu";
}

TEST_F(Places, TheScreensTellWhereTheReaderIs) {
    opened(2, 60);
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told[0], (host::page::Place{}));
    EXPECT_EQ(told[1], (host::page::Place{2, 0, {}}));
    EXPECT_EQ(told.back(), (host::page::Place{2, 60, "Article 3"}));
    // A line past the end is told as the last page's first line, the one shown.
    opened(2, 65535);
    EXPECT_EQ(told.back(), (host::page::Place{2, 81, "Article 4"}));
    // Without an article menu the page has no title of its own.
    told.clear();
    walked({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_ENTER, KEY_DOWN});
    EXPECT_EQ(told.back(), (host::page::Place{4, 1, {}}));
}

}  // namespace
