// Every screen that waits ends on a click whose press and release come in one read
// (a quick click, or any click over a slow link), and on a key that comes in the
// same read. The scripted host ends a run at the first idle with nothing left to
// come, so a wait that outlives its event shows here as a run still waiting.
#include <functional>
#include <string>

#include "app/find_prompt.h"
#include "app/flow.h"
#include "app/opening.h"
#include "app/viewer.h"
#include "reader_fixture.h"

using host::scripted::rowText;

namespace {

constexpr uint16_t KEY_F3 = 0x3D00;

class OneReadClick : public ReaderFixture {
protected:
    OneReadClick() { withMouse = true; }

    // Press and release due at the same moment: the host's pump takes both in one read.
    void clickInOneRead(int column, int row, uint16_t buttons = 1, uint32_t afterMs = 300) {
        machine.mouse(buttons, column, row, afterMs).mouse(0, column, row);
    }
};

TEST_F(OneReadClick, EndsEveryMessageAndPopup) {
    struct Case {
        const char* what;
        uint16_t buttons;
        std::function<void()> screen;
    };
    const Case cases[] = {
        {"the opening screen", 1, app::OPENINGSCREEN},
        {"the missing-file message", 1, app::showMissingFile},
        {"the no-index message", 1, app::showNoIndex},
        {"the not-found message", 1, [] { app::SHOWFINDMESSAGE("\"modem\" not found"); }},
        {"the Find prompt, by the right button", 2, [] {
             std::string word;
             EXPECT_FALSE(app::ASKFINDWORD(word));
         }},
        {"the viewer, by the right button", 2, app::DISPLAYPICK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool withKey : {false, true}) {
            SCOPED_TRACE(withKey ? "a key in the same read" : "the click alone");
            restart();
            // A string, not a literal: g++ 12 at -O3 takes the literal's assignment here
            // for an overlapping copy (-Wrestrict).
            app::FILETOREAD = std::string("2");
            clickInOneRead(40, 12, c.buttons);
            if (withKey) machine.key(input::KEY_ESC);
            EXPECT_EQ(run(c.screen), RETURNED);
        }
    }
}

// The whole reader by one-read clicks: the menus, the viewer, and the search's list.
TEST_F(OneReadClick, EndsEveryListAndTheReaderGoesWhereItPoints) {
    writeIssue(1, crlf({"<>", "~ Modems", "A modem line.", "~ Other", "More words."}));
    const int issueRow = 6, titleRow = 4, resultRow = 4, column = 40;
    clickInOneRead(column, 23);                 // the opening screen
    clickInOneRead(column, issueRow);           // issue 1, under the bar
    clickInOneRead(column, titleRow);           // its first title, under the bar
    clickInOneRead(column, 12, 2);              // the viewer: back to the article menu
    clickInOneRead(column, 12, 2);              // the article menu: back to the issue menu
    machine.key(KEY_F3, 300).type("modem").key(input::KEY_ENTER);
    clickInOneRead(column, resultRow);          // the line found, under the bar
    clickInOneRead(column, 12, 2);              // the viewer: back to the list
    clickInOneRead(column, 12, 2);              // the list: back to the issue menu
    clickInOneRead(column, 12, 2);              // the issue menu: the end
    EXPECT_EQ(runReader(), 0);
    EXPECT_TRUE(machine.scriptDone());
}

}  // namespace
