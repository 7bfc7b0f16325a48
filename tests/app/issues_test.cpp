// Reading an issue into the line store and its titles into the title tables: the
// stored form of a line, titles and their entries, the limits of the store and the
// menu, the Scanning window, the memory floor and the memory stop, and the run-time
// error for an issue name that is not a readable file.
#include "app/issues.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/viewer.h"
#include "fixture.h"
#include "host/heap.h"
#include "host/keyboard.h"
#include "../screen/screen_snapshot.h"
#include "screen/popups.h"
#include "screen/text.h"
#include "support/text.h"

using host::scripted::rowAttrs;
using host::scripted::rowText;

namespace {


// Paints all 80 × 25 cells with character B0, which rowText reads back as ░. Tests that leave a
// popup on the screen look for this pattern on the rows next to it, to show that the popup drew
// nothing beyond its frame.
void fillWithPattern() { screen::FILLSCREEN(1, 1, 80, 25, screen::BLACK, screen::CYAN, '\xB0'); }

// A line of a popup's inside: text centred on the row as WRITECENTER places it.
struct PopupText {
    // Counted from the top of the screen, not of the popup. A text whose row lies on or outside
    // the frame matches no row in expectPopup and so goes unchecked.
    int row;
    std::string text;
    bool prompt;  // yellow on black; the rest is white on red
};

// A double-lined white on red popup with the given texts, the way a person reads it.
void expectPopup(int left, int top, int right, int bottom, const std::vector<PopupText>& texts) {
    // Cells between the two side lines: a popup from column 20 to 60 has 39 of them.
    const int inner = right - left - 1;
    EXPECT_EQ(rowText(top, left, right), "╔" + rep(inner, "═") + "╗");
    EXPECT_EQ(rowText(bottom, left, right), "╚" + rep(inner, "═") + "╝");
    for (int row = top + 1; row < bottom; ++row) {
        std::string text(inner, ' ');
        // Two hex digits a cell, background first: 4F is white on red, 0E yellow on black.
        std::string attrs = rep(inner, "4F");
        for (const PopupText& line : texts) {
            if (line.row != row) continue;
            // Texts are centred on screen column 40, not on the popup. "Scanning Quillory #3" has
            // 20 characters, so it starts at column 40 - 10 = 30, which is offset 30 - 20 - 1 = 9
            // inside a popup whose left edge is 20. The length is in bytes, so texts have to be
            // plain ASCII, and a text too wide for the popup makes replace throw.
            const size_t at = size_t(40 - int(line.text.size()) / 2 - left - 1);
            text.replace(at, line.text.size(), line.text);
            // Offsets and lengths double here because a cell is two digits: offset 9 and 20
            // characters become position 18 and 40 digits.
            attrs.replace(2 * at, 2 * line.text.size(), rep(int(line.text.size()), line.prompt ? "0E" : "4F"));
        }
        EXPECT_EQ(rowText(row, left, right), "║" + text + "║") << "row " << row;
        EXPECT_EQ(rowAttrs(row, left + 1, right - 1), attrs) << "row " << row;
    }
}

// Tests write an issue file, call a loader and then read the line store, the title tables and the
// free heap. The tables are obtained in SetUp, before a test takes its first heap reading, so the
// differences measured later are those of the lines, the window and the filler alone.
class Loading : public AppFixture {
protected:
    WatchedHost watched;

    void SetUp() override {
        AppFixture::SetUp();
        // Comes after the base SetUp so that nothing done there can put another backend in its
        // place. The host is given the address of a member, not a copy, so the pauses it is asked
        // for can be read from watched.
        host::setBackend(&watched);
        obtainTitleTables();
    }

    static std::string stored(int line) { return util::STRINGFROMHEAP(app::S[line]); }

    // Reads as many lines as TOTALLINES says, so comparing the result with a list checks the count
    // as well as the texts.
    static std::vector<std::string> storedLines() {
        std::vector<std::string> lines;
        for (int line = 1; line <= app::TOTALLINES; ++line) lines.push_back(stored(line));
        return lines;
    }

    // Walks the whole array rather than the first TOTALLINES entries, so a pointer left behind
    // beyond the current count is found too.
    static bool storeIsEmpty() {
        for (const util::HEAPSTRING entry : app::S.items) {
            if (entry != nullptr) return false;
        }
        return true;
    }

    // What the Scanning window takes from the heap while it is open.
    static int32_t scanningWindowCost() {
        // Measured instead of written down as a number, with the corners and colours of the
        // Scanning window the loaders open. RMWIN has to follow before heap is taken for anything
        // else, or the tests' sums would count the window twice.
        const int32_t before = util::MEMAVAIL();
        screen::MKWIN(20, 12, 60, 16, screen::WHITE, screen::RED, 2);
        const int32_t cost = before - util::MEMAVAIL();
        screen::RMWIN();
        return cost;
    }

    // Takes heap until exactly `bytes` are free.
    void leaveFree(int32_t bytes) {
        const int32_t take = util::MEMAVAIL() - bytes;
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on, with the
        // failure recorded.
        ASSERT_GE(take, 0);
        ASSERT_TRUE(util::GETMEMCHECK(filler, size_t(take)));
        fillerSize = size_t(take);
    }
    // Has to run before leaveFree is called again, since that overwrites the one pointer and size
    // kept here.
    void giveBackFiller() { util::FREEMEMCHECK(filler, fillerSize); }

    void* filler = nullptr;
    size_t fillerSize = 0;
};

TEST_F(Loading, LinesAreStoredWithTwoBlanksAheadAsTheFileReadsThem) {
    // Nine lines of 7 bytes and 51 of 8 make 471 bytes with no CR among them, well past the 255
    // that are read as one line. After the two blanks there is room for 253 of those.
    std::string lfOnly;
    for (int i = 1; i <= 60; ++i) lfOnly += "line " + std::to_string(i) + "\n";
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"the index marker alone", "<>", {"  <>"}},
        {"an empty file is one empty line", "", {"  "}},
        {"a line end at the very end starts no line", "one\r\ntwo\r\n", {"  one", "  two"}},
        {"empty lines, the last without a line end", "one\r\n\r\n\r\nfour", {"  one", "  ", "  ", "  four"}},
        {"CR alone ends a line; LF alone and tabs stay", "one\rtwo\n\tthree\r\n", {"  one", "  two\n\tthree"}},
        {"nothing after Ctrl-Z is read", "kept\r\n\x1Anever read\r\n", {"  kept"}},
        {"LF-only file: one line of its first 255 bytes, cut to a short string", lfOnly,
         {"  " + lfOnly.substr(0, 253)}},
        {"a 254-character line loses its last two to the blanks", std::string(254, 'a') + "\r\n",
         {"  " + std::string(253, 'a')}},
    };
    // Taken once, ahead of the loop, so bytes lost in one case would also show in the cases after
    // it.
    const int32_t freeAtStart = util::MEMAVAIL();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeIssue(1, c.bytes);
        app::LOADMAGAZINE();
        EXPECT_EQ(storedLines(), c.lines);
        EXPECT_FALSE(app::NOTENOUGHMEMORY);
        // Each line costs its stored length and the length byte, nothing rounded up.
        int32_t cost = 0;
        for (const std::string& line : c.lines) cost += int32_t(line.size()) + 1;
        // For "one" and "two" this is 6 + 6 = 12 bytes, for the empty file 3. An exact match also
        // means the Scanning window has given its heap back by the time the loader returns.
        EXPECT_EQ(freeAtStart - util::MEMAVAIL(), cost);
        app::DISPOSELINES();
        EXPECT_TRUE(storeIsEmpty());
        EXPECT_EQ(util::MEMAVAIL(), freeAtStart);
    }
}

// A line is a title only if its first character is ~ or ^. The entry drops that one character,
// trims blanks and tabs around the rest, puts a blank on either side and is cut at 58 characters.
// A bare ^ therefore gives two blanks, and ^^Review keeps its second ^.
TEST_F(Loading, TitleLinesBecomeMenuEntries) {
    // With its two blanks this title would be 62 characters, so the cut at 58 takes the closing
    // blank and the last three characters: one blank and 57 characters remain.
    const std::string sixty = "A title that runs on for exactly sixty characters, no less..";
    ASSERT_EQ(sixty.size(), 60u);
    const struct {
        std::string line;
        char marker;  // 0: not a title
        std::string entry;
    } lines[] = {
        {"<>", 0, ""},
        {"~  Hello, world! ", '~', " Hello, world! "},
        {"", 0, ""},
        {"^", '^', "  "},
        {" ~Indented, so only text", 0, ""},
        {"~\tTabbed", '~', " Tabbed "},
        {"~" + sixty, '~', " " + sixty.substr(0, 57)},
        {"Plain text with a ~ inside", 0, ""},
        {"^^Review", '^', " ^Review "},
    };
    std::string bytes;
    for (const auto& l : lines) bytes += l.line + "\r\n";
    writeIssue(4, bytes);

    app::LOADTITLEARRAY();

    // Has to stop the test on a mismatch, because the loop below indexes lines by TOTALLINES.
    ASSERT_EQ(app::TOTALLINES, std::size(lines));
    // Counts the titles expected so far. The tables are filled from entry 1 in file order, so
    // their line numbers should come out as 2, 4, 6, 7 and 9.
    uint16_t title = 0;
    for (uint16_t n = 1; n <= app::TOTALLINES; ++n) {
        const auto& l = lines[n - 1];
        SCOPED_TRACE("line " + std::to_string(n) + ": " + l.line);
        EXPECT_EQ(stored(n), "  " + l.line);  // the marker and the tab stay in the text
        if (l.marker == 0) continue;
        ++title;
        ASSERT_LE(title, app::TOTALPICKS);
        EXPECT_EQ((*app::TITLEARRAY)[title].str(), l.entry);
        EXPECT_EQ((*app::TITLEARRAYPROMPT)[title], l.marker);
        EXPECT_EQ((*app::TITLEARRAYINDEX)[title], n);
    }
    EXPECT_EQ(app::TOTALPICKS, title);
    EXPECT_EQ(app::LISTWIDTH, 58);
    // The list is centred by its widest entry: (80 - 58) / 2 = 11.
    EXPECT_EQ(app::UPPERLEFT, 11);
}

TEST_F(Loading, IndexedIssueWithoutTitlesHasAnEmptyMenu) {
    writeIssue(2, "<>");
    app::LOADTITLEARRAY();
    EXPECT_EQ(app::TOTALLINES, 1);
    EXPECT_EQ(app::TOTALPICKS, 0);
    EXPECT_EQ(app::LISTWIDTH, 0);
    // A list of width 0 is centred like any other: (80 - 0) / 2 = 40.
    EXPECT_EQ(app::UPPERLEFT, 40);
}

TEST_F(Loading, UnindexedLoadLeavesTheTitleTablesAlone) {
    writeIssue(1, crlf({"<>", "~First title", "^Second"}));
    app::LOADTITLEARRAY();
    // Frees the lines only. The two titles stay in the tables, and the checks after the second
    // load rely on that.
    app::DISPOSELINES();
    writeIssue(2, crlf({"No marker", "~A title line that is only text here", "more"}));

    app::LOADMAGAZINE();

    EXPECT_EQ(storedLines(), (std::vector<std::string>{"  No marker", "  ~A title line that is only text here", "  more"}));
    EXPECT_EQ(app::TOTALPICKS, 2);
    EXPECT_EQ((*app::TITLEARRAY)[1].str(), " First title ");
    EXPECT_EQ(app::LISTWIDTH, 13);
    // The widest entry is still " First title " with 13 characters, and (80 - 13) / 2 rounds down
    // to 33.
    EXPECT_EQ(app::UPPERLEFT, 33);
}

TEST_F(Loading, ASecondShorterIssueLeavesNoTraceOfTheFirst) {
    const int32_t freeAtStart = util::MEMAVAIL();
    std::string longer = "<>\r\n~A much longer title than the next issue has\r\n";
    for (int i = 3; i <= 30; ++i) longer += "first issue, line " + std::to_string(i) + "\r\n";
    writeIssue(1, longer);
    app::LOADTITLEARRAY();
    ASSERT_EQ(app::TOTALLINES, 30);
    app::DISPOSELINES();
    EXPECT_EQ(util::MEMAVAIL(), freeAtStart);

    writeIssue(2, crlf({"<>", "~Short", "a", "b", "c"}));
    app::LOADTITLEARRAY();

    EXPECT_EQ(storedLines(), (std::vector<std::string>{"  <>", "  ~Short", "  a", "  b", "  c"}));
    // Goes on to the end of the store, since the first issue had filled entries 6 to 30.
    for (size_t n = 6; n <= app::MAXLINES; ++n) ASSERT_EQ(app::S[n], nullptr) << "entry " << n;
    EXPECT_EQ(app::TOTALPICKS, 1);
    EXPECT_EQ(app::LISTWIDTH, 7);
    EXPECT_EQ(app::UPPERLEFT, 36);
}

// Titles past the table's limit are still stored as text, they just get no entry; lines past the
// store's limit are not read.
TEST_F(Loading, StoreAndMenuStopAtTheirLimits) {
    // 201 titles on lines 2 to 202, the last the longest; 10001 lines in all.
    std::string bytes = "<>\r\n";
    for (int t = 1; t <= 200; ++t) bytes += "~Title " + std::to_string(t) + "\r\n";
    bytes += "~Title 201, longer than any title the menu holds\r\n";
    for (int n = 203; n <= 10001; ++n) bytes += "text " + std::to_string(n) + "\r\n";
    writeIssue(9, bytes);

    app::LOADTITLEARRAY();

    EXPECT_EQ(app::TOTALLINES, app::MAXLINES);
    EXPECT_EQ(stored(10000), "  text 10000");
    EXPECT_EQ(app::INPUT, "text 10000");  // line 10001 is never read
    EXPECT_EQ(app::TOTALPICKS, app::MAXTITLES);
    EXPECT_EQ((*app::TITLEARRAY)[200].str(), " Title 200 ");
    EXPECT_EQ((*app::TITLEARRAYINDEX)[200], 201);
    EXPECT_EQ(stored(202), "  ~Title 201, longer than any title the menu holds");
    // The width of " Title 200 ". Title 201 is longer and would have widened the list had it been
    // counted.
    EXPECT_EQ(app::LISTWIDTH, 11);
    EXPECT_FALSE(app::NOTENOUGHMEMORY);
}

// A key typed ahead goes first: the window opens whole, and the key stays for the screen after.
TEST_F(Loading, ScanningWindowOpensAtOnceForAnIndexedIssueAndGrowsForTheOther) {
    const struct {
        const char* what;
        void (*loader)();
        bool typedAhead;
        bool grows;
    } cases[] = {{"indexed", app::LOADTITLEARRAY, false, false},
                 {"unindexed", app::LOADMAGAZINE, false, true},
                 {"unindexed, a key typed ahead", app::LOADMAGAZINE, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeIssue(5, crlf({"<>", "~Title", "text"}));
        paintPattern();
        const std::string before = screenPicture();
        if (c.typedAhead) {
            ASSERT_TRUE(host::keyboard::push(input::KEY_ENTER));
        }
        watched.pauses.clear();

        c.loader();

        EXPECT_EQ(screenPicture(), before);  // the window is gone, what it covered is back
        EXPECT_EQ(!watched.pauses.empty(), c.grows);
        if (c.typedAhead) {
            EXPECT_EQ(host::keyboard::take(), input::KEY_ENTER);  // still there
        }
        EXPECT_FALSE(host::keyboard::waiting());
        EXPECT_EQ(screen::WINDOWCOUNTER, 0);
        app::DISPOSELINES();
    }
}

TEST_F(Loading, IssueNameThatIsADirectoryEndsTheProgramWithTheScanningWindowUp) {
    // A directory takes the name the loader will try to open, so the name exists but cannot be
    // read as a file.
    ASSERT_EQ(mkdir("QEX-3.TXT", 0755), 0);
    app::FILETOREAD = "3";
    for (void (*loader)() : {app::LOADTITLEARRAY, app::LOADMAGAZINE}) {
        fillWithPattern();
        EXPECT_EQ(run(loader), host::ERROR_ACCESS_DENIED);
        EXPECT_EQ(lastReport, "Runtime error 005 at open QEX-3.TXT.");
        expectPopup(20, 12, 60, 16, {{14, "Scanning Quillory #3", false}});
        EXPECT_EQ(rowText(11), rep(80, "░"));
        // The program ended with the window open, so it is cleared away here before the second
        // loader starts.
        screen::resetPopups();
    }
}

// The floor is looked at before every line, the first included: 199 bytes free
// stops the load, 200 lets the line be read.
TEST_F(Loading, MemoryFloorIsTwoHundredBytesBeforeEachLine) {
    const struct {
        int lines;
        int32_t freeBeforeLastLine;
        bool loads;
    } cases[] = {{1, 199, false}, {1, 200, true}, {3, 199, false}, {3, 200, true}};
    // Measured while the heap is still free of filler, then used in the sum for each case.
    const int32_t window = scanningWindowCost();
    const int32_t freeAtStart = util::MEMAVAIL();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines, " + std::to_string(c.freeBeforeLastLine) + " free");
        std::string bytes;
        for (int i = 0; i < c.lines; ++i) bytes += "AB\r\n";  // "  AB": 5 bytes a line
        writeIssue(1, bytes);
        // Three lines with 199 left: the window, then 2 × 5 bytes for the lines read first, then
        // the 199 that the check before the third line finds.
        leaveFree(window + 5 * (c.lines - 1) + c.freeBeforeLastLine);
        ASSERT_TRUE(host::keyboard::push(input::KEY_ENTER));  // ends the message's wait
        // A stopped load leaves this set, and the next case must not inherit it.
        app::NOTENOUGHMEMORY = false;

        app::LOADMAGAZINE();

        EXPECT_EQ(app::NOTENOUGHMEMORY, !c.loads);
        if (c.loads) {
            EXPECT_EQ(storedLines(), std::vector<std::string>(size_t(c.lines), "  AB"));
        } else {
            EXPECT_TRUE(storeIsEmpty());
        }
        app::DISPOSELINES();
        // The Enter is still in the buffer after a load that showed no message, and would
        // otherwise reach the next case.
        host::keyboard::clear();
        giveBackFiller();
        EXPECT_EQ(util::MEMAVAIL(), freeAtStart);
    }
}

// A line that passes the floor can still be too big for the heap. It keeps its number, so the
// lines after it do not move up, and the load is not counted as short of memory.
TEST_F(Loading, LineTheHeapCannotTakeIsANullEntryShownBlank) {
    writeIssue(1, crlf({"first", std::string(250, 'w'), "after"}));
    // 210 bytes free before the long line: above the floor, short of its 253 bytes.
    leaveFree(scanningWindowCost() + 8 + 210);

    app::LOADMAGAZINE();

    EXPECT_FALSE(app::NOTENOUGHMEMORY);
    ASSERT_EQ(app::TOTALLINES, 3);
    EXPECT_EQ(stored(1), "  first");
    EXPECT_EQ(app::S[2], nullptr);
    EXPECT_EQ(stored(3), "  after");

    app::STARTLINE = 1;
    EXPECT_EQ(run(app::DISPLAYPICK), STILL_WAITING);
    EXPECT_EQ(rowText(3, 3, 78), "  first" + std::string(69, ' '));
    EXPECT_EQ(rowText(4, 3, 78), std::string(76, ' '));
    EXPECT_EQ(rowText(5, 3, 78), "  after" + std::string(69, ' '));
}

// A heap that runs out part way through an issue, stopped with a key (no mouse) or
// with the left button held (mouse).
class LoadingShortOfMemory : public Loading, public ::testing::WithParamInterface<bool> {
protected:
    // Set in the constructor because GoogleTest runs it before SetUp, where the fixture's
    // preparations begin.
    LoadingShortOfMemory() {
        withMouse = GetParam();
        heapCapacity = 16 * 1024;
    }
};

TEST_P(LoadingShortOfMemory, StopsWithItsMessageAndKeepsNothing) {
    const bool mouse = GetParam();
    std::string bytes = "<>\r\n";
    // Stored, these lines and the marker come to 12237 bytes, less than the 16384 of the heap. The
    // load runs short because the title tables are on that heap too, so the line count and
    // heapCapacity have to be changed together.
    for (int n = 2; n <= 200; ++n) bytes += "~Line " + std::to_string(n) + std::string(50, '.') + "\r\n";
    writeIssue(6, bytes);
    fillWithPattern();
    if (mouse) {
        // The button goes down and no release follows, so it is still held when the message ends.
        watched.mouse(input::LEFTBUTTON, 40, 20);
    } else {
        watched.key(input::KEY_ENTER);
    }
    const int32_t freeAtStart = util::MEMAVAIL();

    EXPECT_EQ(run(app::LOADTITLEARRAY), RETURNED);

    EXPECT_TRUE(app::NOTENOUGHMEMORY);
    EXPECT_TRUE(storeIsEmpty());
    EXPECT_EQ(util::MEMAVAIL(), freeAtStart);
    // Stopping part way must close the issue as a full load does.
    EXPECT_FALSE(app::FILEVAR.isOpen());
    // The message could not save what it covers, so it is still on the screen.
    expectPopup(10, 10, 70, 16,
                {{12, "Not enough main memory to load magazine!", false},
                 {14, " Press any key/mouse button to continue ", true}});
    EXPECT_EQ(rowText(9), rep(80, "░"));
    EXPECT_EQ(rowText(17), rep(80, "░"));
    EXPECT_EQ(screen::WINDOWCOUNTER, 0);
    if (mouse) {
        EXPECT_TRUE(input::MOUSEPRESSED());
        // With a mouse the message ends with a pause of 200; the keyboard branch checks that no
        // such pause is made there.
        EXPECT_EQ(watched.pauses.back(), 200u);
    } else {
        EXPECT_EQ(host::keyboard::peek(), input::KEY_ENTER);  // left for the next screen
        for (uint32_t pause : watched.pauses) EXPECT_NE(pause, 200u);
    }
}

INSTANTIATE_TEST_SUITE_P(KeyOrButton, LoadingShortOfMemory, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Mouse" : "Keyboard"; });

}  // namespace
