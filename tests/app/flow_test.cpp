// The program from start to end: start-up, the issue loop and its branches, the two
// messages, the keys that carry over from one screen to the next, run-time errors and
// the shutdown.
#include "app/flow.h"
#include "app/issues.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "host/files.h"
#include "host/heap.h"
#include "host/keyboard.h"
#include "host/mouse.h"
#include "reader_fixture.h"

using host::scripted::rowAttrs;
using host::scripted::rowText;
using host::scripted::screenText;
using input::KEY_DOWN;
using input::KEY_END;
using input::KEY_ENTER;
using input::KEY_ESC;
using input::KEY_HOME;

namespace {

constexpr size_t TITLETABLES = sizeof(app::TITLETYPE) + sizeof(app::TITLEINDEXTYPE) + sizeof(app::TITLEPROMPTTYPE);

const std::string ISSUEHEADER = blanks(28) + "Quillory Selection Menu" + blanks(29);
const std::string ARTICLEFOOTER = blanks(21) + "Select article/review you want to view" + blanks(21);

// A line of a popup as the person sees it: the text from its column, on the white on
// red interior between the double lines; the prompt is yellow on black.
struct PopupLine {
    int row, column;
    std::string text;
    bool prompt = false;
};

void expectPopup(int left, int top, int right, int bottom, const std::vector<PopupLine>& lines) {
    const int inner = right - left - 1;
    EXPECT_EQ(rowText(top, left, right), "╔" + rep(inner, "═") + "╗");
    EXPECT_EQ(rowText(bottom, left, right), "╚" + rep(inner, "═") + "╝");
    for (int row = top; row <= bottom; ++row) {
        std::string text = blanks(inner), attrs = rep(inner, "4F");
        for (const PopupLine& line : lines) {
            if (line.row != row) continue;
            const size_t at = static_cast<size_t>(line.column - left - 1);
            text.replace(at, line.text.size(), line.text);
            attrs.replace(2 * at, 2 * line.text.size(), rep(static_cast<int>(line.text.size()), line.prompt ? "0E" : "4F"));
        }
        const bool frame = row == top || row == bottom;
        if (!frame) {
            EXPECT_EQ(rowText(row, left, right), "║" + text + "║") << "row " << row;
        }
        EXPECT_EQ(rowAttrs(row, left, right), rep(inner + 2, "4F").replace(2, 2 * inner, frame ? rep(inner, "4F") : attrs))
            << "row " << row;
    }
}

// The issue menu's bar: the entry of `issue` in white on red on its row.
void expectIssueBar(int row, int issue) {
    const std::string entry = " Quillory #" + std::to_string(issue) + " ";
    EXPECT_EQ(rowText(row, 26, 55), entry + blanks(30 - static_cast<int>(entry.size())));
    EXPECT_EQ(rowAttrs(row, 26, 55), rep(30, "4F"));
}

std::string titled(const std::string& firstLine, int titles) {
    std::string text = firstLine + "\r\n";
    for (int k = 1; k <= titles; ++k) {
        text += (k % 2 ? "~ Article " : "^ Review ") + std::to_string(k) + "\r\n";
        text += "  Some words of entry " + std::to_string(k) + ".\r\n";
    }
    return text;
}

}  // namespace

class Reader : public ReaderFixture {};

class ReaderWithMouse : public ReaderFixture {
protected:
    ReaderWithMouse() { withMouse = true; }
};

TEST_F(ReaderWithMouse, StartUpPreparesTheMachineBeforeTheOpeningScreen) {
    // The machine as the program finds it: no mouse events, a coloured border, the
    // driver's own text cursor.
    input::resetMouse();
    host::video::border = 5;
    host::mouse::setTextCursor(0, 0);
    EXPECT_EQ(runReader(), STILL_WAITING);
    EXPECT_EQ(rowText(25, 27, 52), " Press any key when ready ");
    EXPECT_TRUE(input::MOUSEEVENTSON);
    EXPECT_EQ(host::mouse::screenMask(), 0xFFFF);
    EXPECT_EQ(host::mouse::cursorMask(), 0x7700);
    EXPECT_EQ(host::video::border, 0);
    EXPECT_FALSE(host::video::blink);
    EXPECT_EQ(app::TITLEARRAY, nullptr);  // taken only after the opening screen
}

TEST_F(Reader, AfterTheOpeningScreenTheTablesAreTakenAndThePatternFillsTheScreen) {
    machine.type("x");  // ends the opening screen; the issue menu searches for it in vain
    EXPECT_EQ(runReader(), STILL_WAITING);
    EXPECT_NE(app::TITLEARRAY, nullptr);
    EXPECT_NE(app::TITLEARRAYINDEX, nullptr);
    EXPECT_NE(app::TITLEARRAYPROMPT, nullptr);
    EXPECT_EQ(rowText(1), ISSUEHEADER);
    for (int row : {2, 3, 4, 22, 23, 24}) EXPECT_EQ(rowText(row), PATTERNROW) << row;
    EXPECT_EQ(rowAttrs(13, 1, 24), rep(24, "30"));
    expectIssueBar(6, 1);
}

TEST_F(Reader, MissingFileMessage) {
    struct Case {
        std::vector<uint16_t> keys;
        std::vector<PopupLine> lines;
    };
    const std::string board = "from the home BBS, Lantern Hollow, at 614-555-0142 HST.";
    const std::string prompt = " Press any key/mouse button to continue ";
    const Case cases[] = {
        // Enter on the opening screen stays pending and opens the first issue at once.
        {{KEY_ENTER},
         {{10, 24, "Quillory #1, file name QEX-1.TXT"},
          {11, 21, "was not found in the default directory."},
          {12, 21, "A copy of Quillory #1 can be downloaded"},
          {13, 13, board},
          {15, 20, prompt, true}}},
        // Home only ends the opening screen; End and Enter choose the last issue.
        {{KEY_HOME, KEY_END, KEY_ENTER},
         {{10, 23, "Quillory #22, file name QEX-22.TXT"},
          {11, 21, "was not found in the default directory."},
          {12, 20, "A copy of Quillory #22 can be downloaded"},
          {13, 13, board},
          {15, 20, prompt, true}}},
    };
    for (const Case& c : cases) {
        restart();
        for (uint16_t key : c.keys) machine.key(key, 50);
        EXPECT_EQ(runReader(), STILL_WAITING);
        expectPopup(10, 8, 70, 17, c.lines);
        EXPECT_EQ(rowText(1), ISSUEHEADER);  // the menu's rows stay around the message
        EXPECT_EQ(rowText(9, 1, 9), rep(9, "░"));
    }
}

TEST_F(Reader, EnterOnTheMissingFileMessageChoosesTheSameIssueAgain) {
    // The second Enter ends the message without being taken, so the issue menu reads
    // it and the message comes back; nothing is left in the keyboard.
    machine.keys({KEY_ENTER, KEY_ENTER});
    EXPECT_EQ(runReader(), STILL_WAITING);
    EXPECT_EQ(rowText(10, 24, 55), "Quillory #1, file name QEX-1.TXT");
    EXPECT_FALSE(host::keyboard::waiting());

    restart();
    machine.keys({KEY_ENTER, KEY_ENTER, KEY_ESC});
    EXPECT_EQ(runReader(), 0);
}

// Copied from a DOS disk, issue files often come in lower case: they are found all the same.
TEST_F(Reader, IssueFilesAreFoundWhateverTheCaseOfTheirNames) {
    struct Case {
        const char* file;
        bool found;
    };
    const Case cases[] = {{"qex-2.txt", true}, {"Qex-2.Txt", true}, {"qex-02.txt", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        restart();
        writeFile(c.file, titled("<>", 3));
        machine.keys({KEY_HOME, KEY_DOWN, KEY_ENTER});
        EXPECT_EQ(runReader(), STILL_WAITING);
        if (c.found) {
            EXPECT_EQ(rowText(25), ARTICLEFOOTER);
            EXPECT_EQ(rowText(4, 35, 45), " Article 1 ");
        } else {
            EXPECT_EQ(rowText(11, 21, 59), "was not found in the default directory.");
        }
    }
}

TEST_F(Reader, NoIndexMessage) {
    writeIssue(1, crlf({"Plain text without an index", "second line"}));
    machine.key(KEY_ENTER);
    EXPECT_EQ(runReader(), STILL_WAITING);
    expectPopup(3, 8, 77, 19,
                {{10, 18, "Your copy of Quillory #1 does not contain the"},
                 {11, 5, "indexes necessary to compile a menu of articles/reviews to select from."},
                 {12, 9, "This reader will merely allow you to scroll through the entire"},
                 {13, 6, "magazine without being able to select individual articles/reviews to"},
                 {14, 14, "read. Updated copies of the Quillory magazines can be"},
                 {15, 7, "downloaded from the home BBS, Lantern Hollow, at 614-555-0142 HST."},
                 {17, 12, " Press any key/mouse button to continue loading magazine ", true}});
    EXPECT_EQ(app::TOTALLINES, 0);  // loading waits for the key
}

TEST_F(Reader, FirstLineDecidesWhetherAnIssueIsIndexed) {
    struct Case {
        std::string firstLine;
        bool indexed;
    };
    const Case cases[] = {
        {"<>", true},  {"<>text", true}, {"<> QUILLORY", true}, {" <>", false},
        {"<", false},  {"", false},      {"><", false},         {"\t<>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("first line '" + c.firstLine + "'");
        restart();
        writeIssue(1, titled(c.firstLine, 2));
        machine.key(KEY_ENTER);
        EXPECT_EQ(runReader(), STILL_WAITING);
        if (c.indexed) {
            EXPECT_EQ(rowText(25), ARTICLEFOOTER);
            EXPECT_EQ(app::TOTALPICKS, 2);
        } else {
            EXPECT_EQ(rowText(10, 18, 62), "Your copy of Quillory #1 does not contain the");
        }
    }
}

TEST_F(Reader, AnEmptyFileIsUnindexedAndReadsAsOneBlankLine) {
    writeIssue(1, "");
    machine.keys({KEY_ENTER, KEY_ENTER});  // the second ends the message; the viewer drops it
    EXPECT_EQ(runReader(), STILL_WAITING);
    EXPECT_EQ(app::TOTALLINES, 1);
    EXPECT_EQ(rowText(1), blanks(34) + "Quillory #1" + blanks(35));
    for (int row = 3; row <= 23; ++row) EXPECT_EQ(rowText(row, 2, 79), "│" + blanks(76) + "│") << row;
}

TEST_F(Reader, IndexedIssueWithoutTitlesIsReadFromItsFirstLine) {
    writeIssue(2, crlf({"<>", "Only words here,", "and no title line."}));
    machine.keys({KEY_ENTER, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(runReader(), STILL_WAITING);
    EXPECT_EQ(rowText(1), blanks(34) + "Quillory #2" + blanks(35));
    EXPECT_EQ(rowText(3, 3, 20), "  <>" + blanks(14));
    EXPECT_EQ(rowText(4, 3, 20), "  Only words here,");

    // Leaving the viewer goes back to the issue menu, on the issue just read.
    restart();
    writeIssue(2, crlf({"<>", "Only words here,", "and no title line."}));
    machine.keys({KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_ESC});
    EXPECT_EQ(runReader(), STILL_WAITING);
    EXPECT_EQ(rowText(1), ISSUEHEADER);
    expectIssueBar(7, 2);
    EXPECT_EQ(screenText().find("Unable to execute PickWindow"), std::string::npos);
    EXPECT_EQ(app::S[1], nullptr);
}

// The two menus' entries are numbered alike but mean different things: the issue
// menu reopens on the issue just read, whichever title was under the article menu's bar.
TEST_F(Reader, LeavingTheArticleMenuReopensTheIssueMenuOnTheIssueJustRead) {
    struct Case {
        int issue;
        int downs;  // in the article menu
        int barRow;
    };
    const Case cases[] = {
        {1, 0, 6},
        {1, 11, 6},   // title 12 under the bar: still issue 1, not issue 12
        {3, 0, 8},
        {3, 29, 8},   // title 30: there is no issue 30, yet issue 3 it is
        {12, 5, 17},
        {22, 21, 20}, // the issue menu's last page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.issue) + " " + std::to_string(c.downs));
        restart();
        writeIssue(c.issue, titled("<>", 30));
        machine.key(KEY_HOME);  // ends the opening screen, then moves nothing
        for (int i = 1; i < c.issue; ++i) machine.key(KEY_DOWN);
        machine.key(KEY_ENTER);
        for (int i = 0; i < c.downs; ++i) machine.key(KEY_DOWN);
        machine.key(KEY_ESC);
        EXPECT_EQ(runReader(), STILL_WAITING);
        EXPECT_EQ(rowText(1), ISSUEHEADER);
        expectIssueBar(c.barRow, c.issue);
    }
}

TEST_F(Reader, TheSameIssueIsReadAfreshOnEveryVisit) {
    HookedHost hooked;
    host::setBackend(&hooked);
    writeIssue(1, titled("<>", 1));
    int phase = 0;
    hooked.onIdle = [&] {
        const bool articleMenu = rowText(25) == ARTICLEFOOTER;
        if (phase == 0 && articleMenu) phase = 1;
        if (phase == 1 && rowText(1) == ISSUEHEADER) {
            writeIssue(1, crlf({"<>", "^ A Different Title"}));
            phase = 2;
        }
    };
    hooked.key(KEY_ENTER).key(KEY_ESC, 200).key(KEY_ENTER, 200);
    EXPECT_EQ(run([] { app::QUILLORY(); }), STILL_WAITING);
    EXPECT_EQ(phase, 2);
    EXPECT_EQ(rowText(25), ARTICLEFOOTER);
    EXPECT_EQ(app::TOTALPICKS, 1);
    EXPECT_EQ((*app::TITLEARRAY)[1].str(), " A Different Title ");
    EXPECT_NE(screenText().find(" A Different Title "), std::string::npos);
}

TEST_F(Reader, ArticleMenuThatCannotBeShownGoesBackToTheIssueMenu) {
    // Memory is taken away while the issue menu waits, so that the loaded issue
    // leaves too little for the article menu's window, but enough to load.
    std::vector<std::string> lines = {"<>"};
    for (int k = 1; k <= 10; ++k) lines.push_back("~ " + std::string(50, 'a' + k) + " title " + std::to_string(k));
    for (int k = 1; k <= 50; ++k) lines.push_back(std::string(70, '.'));
    std::string file;
    size_t stored = 0;
    for (const std::string& line : lines) {
        file += line + "\r\n";
        stored += line.size() + 3;  // two blanks and the length byte
    }
    writeIssue(1, file);

    HookedHost hooked;
    host::setBackend(&hooked);
    const size_t leftAfterLoading = 800;  // the window needs about twice that
    void* taken = nullptr;
    size_t takenSize = 0;
    hooked.onIdle = [&] {
        if (taken != nullptr || rowText(1) != ISSUEHEADER) return;
        takenSize = host::heap::capacity() - TITLETABLES - stored - leftAfterLoading;
        taken = host::heap::allocate(takenSize);
        ASSERT_NE(taken, nullptr);
    };
    hooked.key(KEY_HOME).key(KEY_ENTER, 300);
    EXPECT_EQ(run([] { app::QUILLORY(); }), STILL_WAITING);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(rowText(1), ISSUEHEADER);
    expectIssueBar(6, 1);
    EXPECT_EQ(app::STARTLINE, 0);
    EXPECT_EQ(app::S[1], nullptr);
    host::heap::release(taken, takenSize);
}

TEST_F(Reader, AnIssueTooBigForMemoryLeadsBackToTheIssueMenu) {
    // Room for the menus, not for the issue: the loader stops with its message, and
    // the key that ends it moves the issue menu's bar from the issue just tried.
    heapCapacity = TITLETABLES + sizeof(app::QEXTYPE) + 2000;
    restart();
    std::string file = "<>\r\n~ Far too long\r\n";
    for (int k = 0; k < 100; ++k) file += std::string(70, 'x') + "\r\n";
    writeIssue(1, file);
    machine.key(KEY_HOME).key(KEY_ENTER, 50).key(KEY_DOWN, 50);
    EXPECT_EQ(runReader(), STILL_WAITING);
    EXPECT_EQ(rowText(1), ISSUEHEADER);
    expectIssueBar(7, 2);
    EXPECT_TRUE(app::NOTENOUGHMEMORY);
    EXPECT_EQ(app::S[1], nullptr);
}

TEST_F(Reader, AnEntryThatIsNoReadableFileEndsTheProgramWithARunTimeError) {
    struct Case {
        const char* what;
        void (*make)(const char* name);
        int code;
    };
    const Case cases[] = {
        {"directory", [](const char* name) { ::mkdir(name, 0755); }, 5},
        {"named pipe", [](const char* name) { ::mkfifo(name, 0644); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        c.make("QEX-3.TXT");
        machine.keys({KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ENTER});
        EXPECT_EQ(runReader(), c.code);
        EXPECT_EQ(lastReport, "Runtime error 00" + std::to_string(c.code) + " at open QEX-3.TXT.");
    }
}

// The issue is opened once, so the name is looked at only then: an entry whose file
// has gone by then is missing, and whatever happens to the name afterwards (while the
// no-index message waits) changes nothing that is read.
TEST_F(Reader, AnIssueIsReadFromTheFileOpenedForItsFirstLine) {
    ASSERT_EQ(::symlink("nowhere", "QEX-1.TXT"), 0);
    machine.keys({KEY_ENTER});
    EXPECT_EQ(runReader(), STILL_WAITING);
    EXPECT_EQ(rowText(11, 21, 59), "was not found in the default directory.");

    const struct {
        const char* what;
        void (*change)();
    } cases[] = {
        {"removed", [] { ::unlink("QEX-1.TXT"); }},
        {"a directory", [] { ::unlink("QEX-1.TXT"); ::mkdir("QEX-1.TXT", 0755); }},
        {"a named pipe", [] { ::unlink("QEX-1.TXT"); ::mkfifo("QEX-1.TXT", 0644); }},
        {"other text", [] { writeFile("QEX-1.TXT", crlf({"<>", "~ Another issue"})); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        HookedHost hooked;
        host::setBackend(&hooked);
        writeIssue(1, crlf({"Without an index", "as it was opened"}));
        bool changed = false;
        hooked.onIdle = [&] {
            if (changed || rowText(17).find("continue loading magazine") == std::string::npos) return;
            c.change();
            changed = true;
        };
        hooked.key(KEY_ENTER).key(KEY_ENTER, 300);
        EXPECT_EQ(run([] { app::QUILLORY(); }), STILL_WAITING);
        EXPECT_TRUE(changed);
        EXPECT_EQ(app::TOTALLINES, 2);
        EXPECT_EQ(rowText(4, 1, 20), "░│  as it was opened");
    }
}

// A load that has taken over 300 ms looks at the keys: Esc gives it up, back to the
// issue menu; other keys wait for the screen after it. The clock here moves 100 ms
// at every look at it, as on a disk far slower than any issue needs.
TEST_F(Reader, EscGivesUpALoadThatTakesLong) {
    struct SlowDisk : HookedHost {
        uint64_t nowMs() override {
            sleepMs(100);
            return HookedHost::nowMs();
        }
    };
    std::string file = "Without an index\r\n";
    for (int k = 1; k <= 3000; ++k) file += "line " + std::to_string(k) + " of a long issue\r\n";
    const struct {
        uint16_t key;
        bool givenUp;
    } cases[] = {{KEY_ESC, true}, {KEY_DOWN, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        restart();
        SlowDisk slow;
        host::setBackend(&slow);
        writeIssue(1, file);
        bool loading = false;
        slow.onIdle = [&] { loading = rowText(17).find("continue loading") != std::string::npos; };
        slow.key(KEY_ENTER).key(KEY_ENTER, 300);
        // Due during the load: the message's wait has ended by then.
        slow.key(c.key, 1000);
        EXPECT_EQ(run([] { app::QUILLORY(); }), STILL_WAITING);
        EXPECT_EQ(app::LOADGIVENUP, c.givenUp);
        if (c.givenUp) {
            EXPECT_EQ(rowText(1), ISSUEHEADER);
            EXPECT_EQ(app::S[1], nullptr);
            EXPECT_FALSE(app::FILEVAR.isOpen());
        } else {
            EXPECT_EQ(app::TOTALLINES, 3001);
            EXPECT_EQ(rowText(3, 1, 20), "░│  line 1 of a long");  // moved down by the Down
        }
    }
}

// A browser's fetch given up by Esc (the page spends the Esc on it): no message, the
// issue menu at once, on the issue asked for; the issue can be asked for again.
TEST_F(Reader, AFetchGivenUpGoesBackToTheIssueMenuWithoutAMessage) {
    static int asked = 0;
    asked = 0;
    host::files::setEntrySource([](const std::string&) {
        return host::files::EntryAnswer{"", ++asked == 1};
    });
    writeIssue(2, crlf({"Without an index", "line 2"}));
    machine.key(KEY_HOME, 50).key(KEY_DOWN, 50).key(KEY_ENTER, 50);
    EXPECT_EQ(runReader(), STILL_WAITING);
    EXPECT_EQ(rowText(1), ISSUEHEADER);
    EXPECT_EQ(screenText().find("Press any key"), std::string::npos) << screenText();
    machine.key(KEY_ENTER, 50);
    EXPECT_EQ(runReader(), STILL_WAITING);
    EXPECT_NE(rowText(17).find("continue loading"), std::string::npos) << "issue 2, fetched the second time";
    host::files::setEntrySource(nullptr);
}

TEST_F(Reader, TablesTheHeapCannotSupplyEndTheProgramWithError203) {
    struct Case {
        size_t capacity;
        const char* location;
    };
    const Case cases[] = {
        {sizeof(app::TITLETYPE) - 1, "TITLEARRAY"},
        {sizeof(app::TITLETYPE) + 399, "TITLEARRAYINDEX"},
        {sizeof(app::TITLETYPE) + 400 + 199, "TITLEARRAYPROMPT"},
        {TITLETABLES + sizeof(app::QEXTYPE) - 1, "QEXPICK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        heapCapacity = c.capacity;
        restart();
        machine.key(KEY_ENTER);
        EXPECT_EQ(runReader(), 203);
        EXPECT_EQ(lastReport, std::string("Runtime error 203 at ") + c.location + ".");
    }
}

TEST_F(Reader, IssueMenuWithoutRoomForItsWindowEndsTheProgram) {
    // Nothing chosen yet, so the failed menu counts as left.
    heapCapacity = TITLETABLES + sizeof(app::QEXTYPE) + 64;
    restart();
    machine.key(KEY_ENTER);
    EXPECT_EQ(runReader(), 0);
}

TEST_F(Reader, ShutdownGivesTheMachineBack) {
    struct Case {
        const char* journey;
        std::vector<uint16_t> keys;
    };
    const Case cases[] = {
        {"Esc on the opening screen", {KEY_ESC}},
        {"an indexed issue", {KEY_ENTER, KEY_ENTER, KEY_ESC, KEY_ESC, KEY_ESC}},
        {"an issue without index", {KEY_HOME, KEY_DOWN, KEY_ENTER, KEY_ENTER, KEY_ESC, KEY_ESC}},
        {"a missing issue", {KEY_HOME, KEY_END, KEY_ENTER, KEY_ESC}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journey);
        restart();
        writeIssue(1, titled("<>", 3));
        writeIssue(2, crlf({"No index", "at all"}));
        for (uint16_t key : c.keys) machine.key(key, 50);
        EXPECT_EQ(runReader(), 0);
        EXPECT_FALSE(host::keyboard::waiting());
        EXPECT_EQ(host::heap::freeBytes(), host::heap::capacity());
        EXPECT_EQ(app::TITLEARRAY, nullptr);
        EXPECT_EQ(app::S[1], nullptr);
        EXPECT_FALSE(host::video::cursorHidden());
        EXPECT_EQ(host::video::cursorStart, 6);
        EXPECT_EQ(host::video::cursorEnd, 7);
        EXPECT_TRUE(host::video::blink);
        for (int row = 1; row <= 25; ++row) {
            EXPECT_EQ(rowText(row), blanks(80)) << row;
            EXPECT_EQ(rowAttrs(row), rep(80, "07")) << row;
        }
    }
}

TEST_F(ReaderWithMouse, ContinueWaitPausesWhileAButtonIsStillDown) {
    struct Case {
        const char* what;
        bool button;
        uint64_t elapsed;
    };
    const Case cases[] = {{"key", false, 0}, {"button held", true, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        input::startMouse();
        input::ENABLEEVENTHANDLING();
        if (c.button) {
            machine.mouse(1, 10, 10, 100);
        } else {
            machine.key(KEY_ENTER, 100);
        }
        ASSERT_EQ(run(app::continueWaitWithPause), RETURNED);
        EXPECT_GE(machine.nowMs(), 100 + c.elapsed);
        EXPECT_LT(machine.nowMs(), 100 + c.elapsed + 20);
        EXPECT_EQ(host::keyboard::waiting(), !c.button);
    }
}

// A reader nobody uses looks at its input only when something comes, not on a timer:
// at each wait of a journey (opening screen, issue menu, no-index message, viewer)
// a quiet minute passes in a look or two and no pause, with a mouse and without.
TEST_F(Reader, EveryWaitLooksAgainOnlyWhenInputComes) {
    constexpr uint32_t QUIET_MS = 60000;
    const char* waits[] = {"opening screen", "issue menu", "no-index message", "viewer"};
    for (bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "with a mouse" : "without a mouse");
        withMouse = mouse;
        restart();
        writeIssue(1, crlf({"Plain text without an index", "second line"}));
        struct : HookedHost {
            std::vector<uint64_t> pauses;
            void sleepMs(uint32_t ms) override {
                pauses.push_back(nowMs());
                HookedHost::sleepMs(ms);
            }
        } hooked;
        host::setBackend(&hooked);
        std::vector<uint64_t> looks;
        bool viewerSeen = false;
        hooked.onIdle = [&] {
            looks.push_back(hooked.nowMs());
            viewerSeen = viewerSeen || rowText(3).starts_with("░│  Plain text");
        };
        // Each key ends one wait; the Home kept from the opening screen leaves the
        // issue menu's bar where it is.
        hooked.key(KEY_HOME, QUIET_MS).key(KEY_ENTER, QUIET_MS).key(KEY_ENTER, QUIET_MS);
        hooked.key(KEY_ESC, QUIET_MS);
        EXPECT_EQ(run([] { app::QUILLORY(); }), STILL_WAITING);
        EXPECT_TRUE(viewerSeen && hooked.scriptDone()) << "the journey went as planned";
        for (int wait = 0; wait < 4; ++wait) {
            const uint64_t from = uint64_t(wait) * QUIET_MS, to = from + QUIET_MS;
            const auto within = [&](const std::vector<uint64_t>& times) {
                return std::count_if(times.begin(), times.end(), [&](uint64_t at) { return at >= from && at < to; });
            };
            EXPECT_LE(within(looks), 2) << waits[wait];
            // The pauses all come while the screen is drawn (popups grow in timed frames).
            EXPECT_TRUE(std::all_of(hooked.pauses.begin(), hooked.pauses.end(), [&](uint64_t at) {
                return at < from || at >= to || at < from + 1000;
            })) << waits[wait];
        }
    }
}
