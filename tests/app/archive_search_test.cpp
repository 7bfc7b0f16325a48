// Finding a word across the issues from the issue menu: F3 and the prompt, the progress
// line, the list of lines found, the viewer at a line with its mark, and the ways back
// (Esc from the viewer to the list, Esc or the right button from the list to the
// issue menu just as it was).
#include "app/archive_search.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/find_viewer.h"
#include "app/menus.h"
#include "host/files.h"
#include "host/keyboard.h"
#include "host/mouse.h"
#include "reader_fixture.h"
#include "util/heap_strings.h"
#include "util/strings.h"

using host::scripted::rowAttrs;
using host::scripted::rowText;
using host::scripted::screenText;
using input::KEY_DOWN;
using input::KEY_ENTER;
using input::KEY_ESC;

namespace {

constexpr uint16_t KEY_F3 = 0x3D00;

// Every cell of the screen: its text and its attributes.
std::string wholeScreen() {
    std::string all = screenText();
    for (int row = 1; row <= 25; ++row) all += rowAttrs(row) + "\n";
    return all;
}

// A machine that notes what the progress line shows each time the screen is shown.
class ProgressHost : public host::scripted::ScriptedHost {
public:
    std::vector<std::string> shown;
    std::vector<uint64_t> shownAt;
    void present() override {
        if (rowText(13, 21, 59).find("Searching") != std::string::npos) {
            shown.push_back(rowText(13, 29, 50) + "|" + rowText(14, 29, 50));
            shownAt.push_back(nowMs());
        }
        ScriptedHost::present();
    }
};

class ArchiveSearch : public ReaderFixture {
protected:
    void SetUp() override {
        ReaderFixture::SetUp();
        writeFile("QEX-1.TXT", crlf({"<> Issue one", "~ Modems", "A modem line.", "", "^ Review", "no word here"}));
        writeFile("QEX-5.TXT", crlf({"Plain issue", "x", "the MODEM again", "and a last modem line"}));
    }

    // What the issue loop gives the issue menu.
    void startReader() {
        pick::startPick();
        screen::SETBLINK(false);
        ASSERT_TRUE(util::GETMEMCHECK(app::TITLEARRAY));
        ASSERT_TRUE(util::GETMEMCHECK(app::TITLEARRAYINDEX));
        ASSERT_TRUE(util::GETMEMCHECK(app::TITLEARRAYPROMPT));
        screen::FILLSCREEN(1, 1, 80, 25, screen::BLACK, screen::CYAN, '\xB0');
    }

    int issueMenu() { return run(app::QEXPICK); }

    // The keys after it come once the reading is over: an Esc during it would stop it.
    void search(const std::string& word) { machine.key(KEY_F3).type(word).key(KEY_ENTER).wait(1000); }

    // The list's entry row: the frame's sides around the entry, in the bar's colours or not.
    static void expectEntry(int row, const std::string& entry, bool bar) {
        int glyphs = 0;
        for (unsigned char byte : entry) glyphs += (byte & 0xC0) != 0x80;
        EXPECT_EQ(rowText(row, 2, 79), "│" + entry + blanks(76 - glyphs) + "│") << "row " << row;
        EXPECT_EQ(rowAttrs(row, 3, 78), rep(76, bar ? "4F" : "1F")) << "row " << row;
    }
};

class ArchiveSearchWithMouse : public ArchiveSearch {
protected:
    ArchiveSearchWithMouse() { withMouse = true; }
};

TEST_F(ArchiveSearch, F3InTheIssueMenuAsksForAWord) {
    startReader();
    machine.key(KEY_F3).type("mod");

    EXPECT_EQ(issueMenu(), STILL_WAITING);

    EXPECT_EQ(rowText(11, 15, 65), "║ Find: mod" + blanks(38) + " ║");
    EXPECT_EQ(rowText(1), blanks(28) + "Quillory Selection Menu" + blanks(29)) << "over the issue menu";
}

TEST_F(ArchiveSearch, TheLinesFoundAreListed) {
    startReader();
    search("modem");

    EXPECT_EQ(issueMenu(), STILL_WAITING);

    EXPECT_EQ(rowText(1), util::CENTER("Lines that hold \"modem\"", 80));
    EXPECT_EQ(rowAttrs(1), rep(80, "4F"));
    EXPECT_EQ(rowText(3), "░╒" + rep(76, "═") + "╕░");
    expectEntry(4, " Quillory #1 ─ Modems ─ ~ Modems", true);
    expectEntry(5, " Quillory #1 ─ Modems ─ A modem line.", false);
    expectEntry(6, " Quillory #5 ─ the MODEM again", false);
    expectEntry(7, " Quillory #5 ─ and a last modem line", false);
    EXPECT_EQ(rowText(8), "░╘" + rep(76, "═") + "╛░");
    for (int row : {2, 9, 22, 24}) EXPECT_EQ(rowText(row), PATTERNROW) << row;
    EXPECT_EQ(rowText(23), rep(32, "░") + " 4 lines found " + rep(33, "░"));
    EXPECT_EQ(rowAttrs(23, 33, 47), rep(15, "0E"));
    EXPECT_EQ(rowText(25), util::CENTER("Select the line you want to view", 80));
    EXPECT_EQ(rowAttrs(25), rep(80, "E0"));
    EXPECT_EQ(app::FINDWORD, "modem") << "the viewer finds the same word next";
}

TEST_F(ArchiveSearch, TheProgressLineShowsWhileTheIssuesAreRead) {
    ProgressHost progress;
    host::setBackend(&progress);
    startReader();
    progress.key(KEY_F3).type("modem").key(KEY_ENTER);

    EXPECT_EQ(issueMenu(), STILL_WAITING);

    ASSERT_EQ(progress.shown.size(), 22u);
    EXPECT_EQ(progress.shown[0], "Searching Quillory #1 |" + rep(22, "░"));
    EXPECT_EQ(progress.shown[4], "Searching Quillory #5 |" + rep(4, "█") + rep(18, "░"));
    EXPECT_EQ(progress.shown[21], "Searching Quillory #22|" + rep(21, "█") + "░");
    EXPECT_EQ(progress.shownAt.front(), progress.shownAt.back()) << "the reading never sleeps";
}

// A machine whose user stops the search when the progress line reaches an issue.
class StoppingHost : public host::scripted::ScriptedHost {
public:
    std::string at;      // "Searching Quillory #N"
    bool byRightButton = false;
    void present() override {
        if (!stopped && rowText(13).find(at) != std::string::npos) {
            stopped = true;
            if (byRightButton) host::mouse::report(input::RIGHTBUTTON, 40 * 8, 12 * 8);
            else host::keyboard::push(KEY_ESC);
        }
        ScriptedHost::present();
    }
    bool stopped = false;
};

TEST_F(ArchiveSearchWithMouse, EscOrTheRightButtonStopsTheReading) {
    const struct {
        const char* what;
        const char* at;
        bool right;
        bool listed;  // the lines of issue 1 are listed; otherwise the issue menu is back
    } cases[] = {
        {"Esc after issue 1", "Searching Quillory #3 ", false, true},
        {"the right button after issue 1", "Searching Quillory #3 ", true, true},
        {"Esc before anything is found", "Searching Quillory #1 ", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        StoppingHost user;
        user.at = c.at;
        user.byRightButton = c.right;
        host::setBackend(&user);
        startReader();
        user.key(KEY_F3).type("modem").key(KEY_ENTER);
        user.mouse(0, 40, 12, 2000);  // the right button's release, long after

        EXPECT_EQ(issueMenu(), STILL_WAITING);

        ASSERT_TRUE(user.stopped);
        if (c.listed) {
            EXPECT_EQ(rowText(1), util::CENTER("Lines that hold \"modem\"", 80));
            EXPECT_NE(rowText(23).find(" Search stopped - 2 lines found so far "), std::string::npos) << rowText(23);
            expectEntry(5, " Quillory #1 ─ Modems ─ A modem line.", false);
        } else {
            EXPECT_EQ(rowText(1), util::CENTER("Quillory Selection Menu", 80));
            EXPECT_EQ(rowText(12).find("found in no issue"), std::string::npos) << "no message";
        }
        host::setBackend(&machine);
    }
}

// In a browser, Esc while an issue is fetched gives the fetch up and is spent on it:
// the search stops there as Esc between lines stops it.
TEST_F(ArchiveSearch, AFetchGivenUpStopsTheSearch) {
    host::files::setEntrySource([](const std::string& name) {
        return host::files::EntryAnswer{"", name.ends_with("QEX-3.TXT")};
    });
    startReader();
    search("modem");

    EXPECT_EQ(issueMenu(), STILL_WAITING);

    host::files::setEntrySource(nullptr);
    EXPECT_NE(rowText(23).find(" Search stopped - 2 lines found so far "), std::string::npos) << rowText(23);
}

TEST_F(ArchiveSearch, PickingALineOpensItsIssueThereWithTheMark) {
    startReader();
    search("modem");
    machine.keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});

    EXPECT_EQ(issueMenu(), STILL_WAITING);

    EXPECT_EQ(rowText(1), util::CENTER("Quillory #5", 80));
    EXPECT_EQ(rowText(3, 3, 78), "  the MODEM again" + blanks(59));
    EXPECT_EQ(rowAttrs(3, 3, 78), rep(6, "1F") + rep(5, "4F") + rep(65, "1F"));
    EXPECT_EQ(rowText(4, 3, 78), "  and a last modem line" + blanks(53));
    EXPECT_EQ(rowAttrs(4, 3, 78), rep(13, "1F") + rep(5, "4F") + rep(58, "1F")) << "every match on the page";

    // The viewer's own search goes on with the word.
    machine.key('n');
    EXPECT_EQ(issueMenu(), STILL_WAITING);
}

TEST_F(ArchiveSearch, APickedLineWhoseMatchIsPastTheRightEdgeSaysWhere) {
    writeFile("QEX-7.TXT", crlf({"Plain issue", std::string(247, '.') + "zebra"}));
    startReader();
    search("zebra");
    machine.key(KEY_ENTER);

    EXPECT_EQ(issueMenu(), STILL_WAITING);

    EXPECT_EQ(rowText(1), util::CENTER("Quillory #7", 80));
    EXPECT_NE(rowText(25).find(" Found past the right edge of the page, at column 248 "), std::string::npos);
}

TEST_F(ArchiveSearch, EscFromTheViewerComesBackToTheListOnTheLineViewed) {
    startReader();
    search("modem");
    machine.keys({KEY_DOWN, KEY_ENTER, KEY_ESC});

    EXPECT_EQ(issueMenu(), STILL_WAITING);

    EXPECT_EQ(rowText(1), util::CENTER("Lines that hold \"modem\"", 80));
    expectEntry(4, " Quillory #1 ─ Modems ─ ~ Modems", false);
    expectEntry(5, " Quillory #1 ─ Modems ─ A modem line.", true);
    EXPECT_EQ(rowText(23), rep(32, "░") + " 4 lines found " + rep(33, "░"));
}

// The issue menu after the search is the screen it was before, bar and all, and it
// goes on as if nothing had happened: Enter opens the issue under the bar, F3 searches again.
TEST_F(ArchiveSearch, EscFromTheListGivesBackTheIssueMenuAsItWas) {
    // Issue 20 under the bar, on the list's bottom row, the list scrolled.
    const std::vector<uint16_t> toIssue20 = {KEY_DOWN, KEY_DOWN, KEY_DOWN, 0x5100 /* PgDn */, KEY_DOWN};
    startReader();
    for (uint16_t key : toIssue20) machine.key(key);
    EXPECT_EQ(issueMenu(), STILL_WAITING);
    const std::string before = wholeScreen();

    const struct {
        const char* what;
        std::string keys;  // typed; '3' stands for F3, '\r' for Enter, 'e' for Esc, 'd' for Down
    } journeys[] = {
        {"the list left at once", "3MODEM\re"},
        {"a line viewed first", "3MODEM\rd\ree"},
        {"the prompt cancelled", "3X" "e"},
        {"nothing found", "3FAX\r\r"},
    };
    for (const auto& journey : journeys) {
        for (bool thenEnter : {false, true}) {
            SCOPED_TRACE(std::string(journey.what) + (thenEnter ? ", then Enter" : ""));
            restart();
            startReader();
            for (uint16_t key : toIssue20) machine.key(key);
            for (char ch : journey.keys) {
                switch (ch) {
                    case '3': machine.key(KEY_F3); break;
                    case '\r': machine.key(KEY_ENTER).wait(1000); break;  // after the reading
                    case 'e': machine.key(KEY_ESC); break;
                    case 'd': machine.key(KEY_DOWN); break;
                    default: machine.type(std::string(1, ch));
                }
            }
            if (!thenEnter) {
                EXPECT_EQ(issueMenu(), STILL_WAITING);
                EXPECT_EQ(wholeScreen(), before);
                continue;
            }
            machine.key(KEY_ENTER);
            EXPECT_EQ(issueMenu(), RETURNED);
            EXPECT_EQ(app::CHOICE, 20);
            EXPECT_EQ(app::FILETOREAD, "20");
            EXPECT_EQ(pick::PICKKEYPTR, input::READKEYWORD) << "the menu's own key function is back";
        }
    }
}

TEST_F(ArchiveSearch, F3WorksAgainAfterASearch) {
    startReader();
    search("fax");
    machine.key(KEY_ENTER);  // ends the message
    search("modem");

    EXPECT_EQ(issueMenu(), STILL_WAITING);

    expectEntry(4, " Quillory #1 ─ Modems ─ ~ Modems", true);
}

TEST_F(ArchiveSearch, NothingFoundIsSaid) {
    startReader();
    search("fax");

    EXPECT_EQ(issueMenu(), STILL_WAITING);

    EXPECT_EQ(rowText(12, 11, 69), util::CENTERCH("\"fax\" found in no issue", ' ', 59));
    EXPECT_EQ(rowText(14, 20, 59), " Press any key/mouse button to continue ");
}

// A file it passes over is said beside the count, or under "found in no issue".
TEST_F(ArchiveSearch, TheIssuesNotReadAreSaid) {
    mkdir("QEX-2.TXT", 0755);
    mkdir("QEX-7.TXT", 0755);
    startReader();
    search("modem");

    EXPECT_EQ(issueMenu(), STILL_WAITING);

    const std::string count = " 4 lines found - Issues 2 and 7 could not be read ";
    const int left = (79 - static_cast<int>(count.size())) / 2;
    EXPECT_EQ(rowText(23), rep(left, "░") + count + rep(80 - left - static_cast<int>(count.size()), "░"));

    restart();
    mkdir("QEX-2.TXT", 0755);
    mkdir("QEX-7.TXT", 0755);
    startReader();
    search("fax");

    EXPECT_EQ(issueMenu(), STILL_WAITING);

    EXPECT_EQ(rowText(12, 11, 69), util::CENTERCH("\"fax\" found in no issue", ' ', 59));
    EXPECT_EQ(rowText(13, 11, 69), util::CENTERCH("Issues 2 and 7 could not be read", ' ', 59));
}

TEST_F(ArchiveSearch, AtMost200LinesWithANoteWhenThereAreMore) {
    std::string many;
    for (int n = 1; n <= 250; ++n) many += "modem " + std::to_string(n) + "\r\n";
    writeFile("QEX-2.TXT", many);
    startReader();
    search("modem");
    machine.key(0x4F00);  // End

    EXPECT_EQ(issueMenu(), STILL_WAITING);

    EXPECT_EQ(rowText(23, 18, 61), " The first 200 lines found - there are more ");
    // The last entry: after the 2 lines of issue 1, the 198th of issue 2.
    expectEntry(20, " Quillory #2 ─ modem 198", true);
}

// The slash stays the issue menu's own search character: it opens no prompt.
TEST_F(ArchiveSearch, SlashInTheIssueMenuIsTheMenusSearch) {
    startReader();
    EXPECT_EQ(issueMenu(), STILL_WAITING);
    const std::string before = wholeScreen();
    restart();
    startReader();
    machine.type("/");

    EXPECT_EQ(issueMenu(), STILL_WAITING);

    EXPECT_EQ(wholeScreen(), before);
}

TEST_F(ArchiveSearchWithMouse, TheRightButtonLeavesTheListButNotTheIssueMenu) {
    startReader();
    search("modem");
    // Pressed once the list is up: a button already down when it opens waits for its release.
    machine.mouse(input::RIGHTBUTTON, 40, 12, 1000).mouse(input::NOBUTTON, 40, 12, 400);

    EXPECT_EQ(issueMenu(), STILL_WAITING);

    EXPECT_EQ(rowText(1), blanks(28) + "Quillory Selection Menu" + blanks(29));
    EXPECT_EQ(rowAttrs(6, 26, 55), rep(30, "4F"));
    // The pointer is held in the menu's list again.
    EXPECT_EQ(input::MOUSEXLO + 1, 26);
    EXPECT_EQ(input::MOUSEXHI, 56);
}

TEST_F(ArchiveSearchWithMouse, AClickPicksALineAndTheViewerTakesTheWholeScreen) {
    startReader();
    search("modem");
    machine.wait(300).click(20, 6, 1).wait(300).click(20, 6, 1);  // the bar to entry 3, then picked

    EXPECT_EQ(issueMenu(), STILL_WAITING);

    EXPECT_EQ(rowText(1), util::CENTER("Quillory #5", 80));
    EXPECT_EQ(rowText(3, 3, 20), "  the MODEM again ");
    EXPECT_EQ(input::MOUSEXLO, 0);
    EXPECT_EQ(input::MOUSEXHI, 80);
}

TEST_F(ArchiveSearch, AFileGoneSinceTheSearchIsReportedMissing) {
    HookedHost hooked;
    host::setBackend(&hooked);
    hooked.onIdle = [] {
        if (rowText(1).find("Lines that hold") != std::string::npos) std::remove("QEX-5.TXT");
    };
    startReader();
    hooked.key(KEY_F3).type("modem").key(KEY_ENTER).wait(1000).keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});

    EXPECT_EQ(issueMenu(), STILL_WAITING);

    EXPECT_NE(screenText().find("Quillory #5, file name QEX-5.TXT"), std::string::npos);
}

}  // namespace

namespace {

// No room on the heap for the table of lines found: a message says so, and the issue
// menu comes back as it was.
TEST_F(ArchiveSearch, WithoutMemoryForTheListTheMenuComesBack) {
    startReader();
    EXPECT_EQ(issueMenu(), STILL_WAITING);
    const std::string before = wholeScreen();

    for (bool messageEnded : {false, true}) {
        SCOPED_TRACE(messageEnded ? "the message ended" : "the message");
        restart();
        HookedHost hooked;
        host::setBackend(&hooked);
        startReader();
        // Once the menu waits with its entries taken, nearly all the rest of the heap goes.
        bool taken = false;
        hooked.onIdle = [&taken] {
            while (!taken && util::MAXAVAIL() > 64) {
                void* block = nullptr;
                ASSERT_TRUE(util::GETMEMCHECK(block, size_t(util::MAXAVAIL() - 64)));
            }
            taken = true;
        };
        hooked.wait(100).key(KEY_F3).type("modem").key(KEY_ENTER);
        if (messageEnded) hooked.key(KEY_ENTER, 100);

        EXPECT_EQ(issueMenu(), STILL_WAITING);

        if (messageEnded) {
            EXPECT_EQ(wholeScreen(), before);
        } else {
            EXPECT_NE(screenText().find("Not enough main memory to search the magazines!"), std::string::npos);
        }
    }
}

}  // namespace
