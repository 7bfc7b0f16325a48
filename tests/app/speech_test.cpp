// What a screen reader is told as the reader is used: each screen's name once, the
// whole entry under a bar when it moves (not when the pointer moves), the viewer's top
// line when the page moves, messages and a search's count.
#include "app/speech.h"

#include <string>
#include <vector>

#include "host/page.h"
#include "reader_fixture.h"

using input::KEY_DOWN;
using input::KEY_ENTER;
using input::KEY_ESC;
using input::KEY_HOME;

namespace {

std::vector<std::string> told;

std::string area(const host::page::Area& a) {
    return std::to_string(a.left) + "," + std::to_string(a.top) + "-" + std::to_string(a.right) + "," +
           std::to_string(a.bottom);
}

void heardScreen(const host::page::Screen& s) {
    told.push_back("screen " + s.name + (s.page == host::page::Area{} ? "" : " page " + area(s.page)));
}

void heardBar(const host::page::Bar& b) {
    told.push_back("bar " + b.entry + " " + std::to_string(b.item) + "/" + std::to_string(b.count) + " row " +
                   std::to_string(b.row) + " in " + area(b.list));
}

void heardSaid(host::page::Said what, const std::string& text) {
    const char* kind = what == host::page::Said::TOPLINE ? "top " : what == host::page::Said::COUNT ? "count " : "message ";
    told.push_back(kind + text);
}

class Speech : public ReaderFixture {
protected:
    Speech() { withMouse = true; }
    void SetUp() override {
        ReaderFixture::SetUp();
        std::string issue = crlf({"<>", "~ First", "one", ""});
        for (int k = 1; k <= 30; ++k) issue += "line " + std::to_string(k) + "\r\n";
        writeFile("QEX-1.TXT", issue + crlf({"~ Second", "two modem"}));
        told.clear();
        host::page::setListener({nullptr, heardScreen, heardBar, heardSaid});
    }
    void TearDown() override {
        host::page::setListener({});
        ReaderFixture::TearDown();
    }

    // What was told after the first `from` entries.
    std::vector<std::string> since(size_t from) const {
        return {told.begin() + static_cast<std::ptrdiff_t>(std::min(from, told.size())), told.end()};
    }
};

TEST_F(Speech, EachScreenIsNamedAndItsBarToldOncePerMove) {
    machine.key(KEY_HOME, 50);
    // The pointer moved along the bar and rested on the entry below it: the bar stays.
    for (int column = 36; column <= 44; ++column) machine.mouse(0, column, 6, 30);
    machine.mouse(0, 40, 7, 30);
    machine.key(KEY_DOWN, 60);
    runReader();
    EXPECT_EQ(told, (std::vector<std::string>{
                        "screen Quillory",
                        "message Press any key when ready",
                        "screen Quillory Selection Menu. Select the magazine you want to view",
                        "bar Quillory #1 1/22 row 6 in 26,6-55,20",
                        "bar Quillory #2 2/22 row 7 in 26,6-55,20",
                    }));
}

TEST_F(Speech, TheViewerTellsItsNameItsLinesAndEachNewTopLine) {
    machine.keys({KEY_HOME, KEY_ENTER});
    machine.key(KEY_ENTER, 50);
    machine.key(KEY_DOWN, 50);
    machine.key(KEY_DOWN, 50);
    runReader();
    const auto menu = std::find(told.begin(), told.end(), "screen Quillory #1. Select article/review you want to view");
    ASSERT_NE(menu, told.end());
    EXPECT_EQ(since(static_cast<size_t>(menu - told.begin()) + 1),
              (std::vector<std::string>{
                  "bar First 1/2 row 4 in 37,4-44,5",
                  "screen Quillory #1, First page 5,3-78,23",
                  "top ~ First",
                  "top one",
                  "top ",  // a blank line is told as one
              }));
}

TEST_F(Speech, AMessageAndASearchsCountAreTold) {
    machine.key(KEY_HOME, 50);
    machine.keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});  // issue 3 is missing
    machine.key(KEY_HOME, 50);  // kept for the menu
    machine.key(0x3D00, 50);    // F3: every issue
    machine.type("modem");
    machine.key(KEY_ENTER, 50);
    runReader();
    const std::vector<std::string> said = since(0);
    auto has = [&](const std::string& s) { return std::find(said.begin(), said.end(), s) != said.end(); };
    EXPECT_TRUE(has("message Quillory #3, file name QEX-3.TXT was not found in the default directory. "
                    "A copy of Quillory #3 can be downloaded from the home BBS, " +
                    std::string(app::BBSNAME) + ", at " + app::BBSNUMBER + " HST. Press any key/mouse button to continue"))
        << testing::PrintToString(said);
    EXPECT_TRUE(has("message Find: Enter to find - Esc to cancel"));
    EXPECT_TRUE(has("screen Lines that hold \"modem\". Select the line you want to view"));
    EXPECT_TRUE(has("count 1 line found"));
    EXPECT_EQ(said.back(), "bar Quillory #1 \xC4 Second \xC4 two modem 1/1 row 4 in 3,4-78,4");
}

TEST_F(Speech, AListIsToldAgainWhenAPromptOverItGoes) {
    machine.key(KEY_HOME, 50);
    machine.key(0x3D00, 50);  // F3, then Esc: the prompt goes, the menu is as it was
    machine.key(KEY_ESC, 50);
    runReader();
    const std::vector<std::string> said = since(3);
    EXPECT_EQ(said, (std::vector<std::string>{
                        "bar Quillory #1 1/22 row 6 in 26,6-55,20",
                        "message Find: Enter to find - Esc to cancel",
                        "screen Quillory Selection Menu. Select the magazine you want to view",
                        "bar Quillory #1 1/22 row 6 in 26,6-55,20",
                    }));
}

}  // namespace
