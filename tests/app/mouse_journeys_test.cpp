// The reader by mouse as people click: presses held for as long as a hand holds them,
// one screen after another. A click acts on the screen it was made on; the next
// screen takes only the presses that begin there.
#include <string>
#include <vector>

#include "reader_fixture.h"

using host::scripted::rowText;

namespace {

// Issue 1 has 30 titles, issue 2 is missing.
std::string thirtyTitles() {
    std::string text = "<>\r\n";
    for (int k = 1; k <= 30; ++k) text += "~ Title " + std::to_string(k) + "\r\n  Words of " + std::to_string(k) + ".\r\n";
    return text;
}

enum class Screen { Opening, IssueMenu, ArticleMenu, Viewer, MissingFile, Ended };

const char* nameOf(Screen s) {
    static const char* const NAMES[] = {"opening", "issue menu", "article menu", "viewer", "missing file", "ended"};
    return NAMES[static_cast<int>(s)];
}

Screen screenShown() {
    if (rowText(25).find("Press any key when ready") != std::string::npos) return Screen::Opening;
    if (rowText(15).find("Press any key/mouse button to continue") != std::string::npos) return Screen::MissingFile;
    if (rowText(1).find("Quillory Selection Menu") != std::string::npos) return Screen::IssueMenu;
    if (rowText(25).find("Select article/review") != std::string::npos) return Screen::ArticleMenu;
    if (rowText(25).find("Use keypad/mouse points") != std::string::npos) return Screen::Viewer;
    return Screen::Ended;
}

// One press: the buttons go down on a cell some time after the last event, and stay
// down for `holdMs` (0: the release never comes, as when a terminal's own menu takes it).
struct Press {
    uint16_t buttons;
    int column, row;
    uint32_t holdMs;
    uint32_t afterMs = 400;
};

// Places on the screens: an issue menu entry is at column 40 from row 6; the article
// menu's titles (10 columns wide, from column 36) from row 4.
constexpr int ISSUECOLUMN = 40, TITLECOLUMN = 38;
Press left(int column, int row, uint32_t holdMs) { return {1, column, row, holdMs}; }
Press right(uint32_t holdMs) { return {2, 60, 12, holdMs}; }

class MouseJourney : public ReaderFixture {
protected:
    MouseJourney() { withMouse = true; }

    Screen journey(const std::vector<Press>& presses) {
        restart();
        writeIssue(1, thirtyTitles());
        for (const Press& p : presses) {
            machine.mouse(p.buttons, p.column, p.row, p.afterMs);
            if (p.holdMs > 0) machine.mouse(0, p.column, p.row, p.holdMs);
        }
        ended = runReader();
        return ended == STILL_WAITING ? screenShown() : Screen::Ended;
    }
    int ended = 0;
};

TEST_F(MouseJourney, EachClickActsOnTheScreenItWasMadeOn) {
    const Press opening = left(40, 23, 120);
    const Press openIssue1 = left(ISSUECOLUMN, 6, 50);
    const Press openTitle1 = left(TITLECOLUMN, 4, 50);
    struct Case {
        const char* what;
        std::vector<Press> presses;
        Screen screen;
        int issueBarRow;  // the issue menu's bar, or the article menu's (0: not checked)
    };
    const Case cases[] = {
        {"a click on the opening screen", {opening}, Screen::IssueMenu, 6},
        {"a long click on the opening screen", {left(40, 12, 400)}, Screen::IssueMenu, 6},
        {"a right click on the opening screen", {{2, 40, 12, 400}}, Screen::IssueMenu, 6},
        {"a long right click on the opening screen", {{2, 40, 12, 800}}, Screen::IssueMenu, 6},
        {"a quick click on the current issue", {opening, openIssue1}, Screen::ArticleMenu, 4},
        {"a long click on the current issue", {opening, left(ISSUECOLUMN, 6, 400)}, Screen::ArticleMenu, 4},
        {"a click on the current title", {opening, openIssue1, openTitle1}, Screen::Viewer, 0},
        {"a long click on the current title", {opening, openIssue1, left(TITLECOLUMN, 4, 400)}, Screen::Viewer, 0},
        {"right click in the viewer", {opening, openIssue1, openTitle1, right(210)}, Screen::ArticleMenu, 4},
        {"long right click in the viewer", {opening, openIssue1, openTitle1, right(800)}, Screen::ArticleMenu, 4},
        {"right click in the article menu", {opening, openIssue1, right(350)}, Screen::IssueMenu, 6},
        {"long right click in the article menu", {opening, openIssue1, right(800)}, Screen::IssueMenu, 6},
        {"right click in the issue menu", {opening, right(400)}, Screen::Ended, 0},
        // Held still on issue 2 the press moves the bar and then picks it: the missing file.
        {"held on a missing issue", {opening, left(ISSUECOLUMN, 7, 600)}, Screen::MissingFile, 0},
        {"right click on the missing-file message", {opening, left(ISSUECOLUMN, 7, 600), right(350)},
         Screen::IssueMenu, 7},
        // A right press whose release never comes: the next right press is a new one.
        {"right release lost in the viewer", {opening, openIssue1, openTitle1, right(0)}, Screen::ArticleMenu, 4},
        {"and the right pressed again",
         {opening, openIssue1, openTitle1, right(0), {0, 60, 12, 0, 400}, {2, 60, 12, 0, 1}},
         Screen::IssueMenu, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Screen shown = journey(c.presses);
        EXPECT_STREQ(nameOf(shown), nameOf(c.screen));
        if (c.screen == Screen::Ended) {
            EXPECT_EQ(ended, 0);
        }
        if (c.issueBarRow != 0 && shown == c.screen) {
            const int column = c.screen == Screen::IssueMenu ? 26 : 36;
            EXPECT_EQ(host::scripted::cellAt(column, c.issueBarRow).attr, 0x4F) << "the bar's row";
        }
    }
}

// People's clicks last 0.05 to 0.4 s: each length does the same. Issue 2 is missing,
// so opening it shows the message; title 2 opens the viewer.
TEST_F(MouseJourney, AClickMeansOneThingWhateverItsLength) {
    const Press opening = left(40, 23, 120);
    const Press openIssue1 = left(ISSUECOLUMN, 6, 50);
    struct Case {
        std::vector<Press> before;
        int column, firstRow;  // the list's column, the bar's row on entry
        Screen list, barOpens, nextOpens;  // what opening the bar's entry or the next one shows
    };
    const Case menus[] = {
        {{opening}, ISSUECOLUMN, 6, Screen::IssueMenu, Screen::ArticleMenu, Screen::MissingFile},
        {{opening, openIssue1}, TITLECOLUMN, 4, Screen::ArticleMenu, Screen::Viewer, Screen::Viewer},
    };
    for (const Case& menu : menus) {
        SCOPED_TRACE(nameOf(menu.list));
        const int column = menu.column, barRow = menu.firstRow, nextRow = menu.firstRow + 1;
        const int barColumn = menu.list == Screen::IssueMenu ? 26 : 36;
        auto with = [&](std::vector<Press> presses) {
            presses.insert(presses.begin(), menu.before.begin(), menu.before.end());
            return journey(presses);
        };
        for (uint32_t holdMs : {50u, 120u, 200u, 400u}) {
            SCOPED_TRACE(std::to_string(holdMs) + " ms click");
            EXPECT_STREQ(nameOf(with({left(column, nextRow, holdMs)})), nameOf(menu.list)) << "another entry";
            EXPECT_EQ(host::scripted::cellAt(barColumn, nextRow).attr, 0x4F) << "the bar moved there";
            EXPECT_STREQ(nameOf(with({left(column, barRow, holdMs)})), nameOf(menu.barOpens)) << "the bar's entry";
        }
        Press second = left(column, nextRow, 80);
        second.afterMs = 120;
        EXPECT_STREQ(nameOf(with({left(column, nextRow, 80), second})), nameOf(menu.nextOpens)) << "a double click";
        EXPECT_STREQ(nameOf(with({left(column, nextRow, 600)})), nameOf(menu.nextOpens)) << "a 0.6 s still hold";
        // Held long, but not still: the bar follows the pointer, and nothing opens.
        const std::vector<Press> drag = {{1, column, nextRow, 0}, {1, column, nextRow + 1, 0, 300},
                                         {0, column, nextRow + 1, 0, 300}};
        EXPECT_STREQ(nameOf(with(drag)), nameOf(menu.list)) << "moved while held";
        EXPECT_EQ(host::scripted::cellAt(barColumn, nextRow + 1).attr, 0x4F) << "the bar followed";
    }
}

TEST_F(MouseJourney, PressesBesideTheIssueMenuDoNothing) {
    const Press opening = left(40, 23, 120);
    struct Case {
        const char* what;
        int column, row;
    };
    // Held onto the list, each would have opened issue 1, moved the bar to issue 4 or
    // jumped with the slider.
    const Case cases[] = {{"left of issue 1", 10, 6}, {"left of issue 4", 10, 9}, {"right of the slider", 70, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(journey({opening, left(c.column, c.row, 120)}), Screen::IssueMenu);
        EXPECT_EQ(host::scripted::cellAt(26, 6).attr, 0x4F) << "the bar stays on issue 1";
        EXPECT_EQ(rowText(6, 26, 39), " Quillory #1  ");
    }
}

}  // namespace
