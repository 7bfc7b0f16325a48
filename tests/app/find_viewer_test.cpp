// Finding a word in the viewer: the Find prompt and its editing keys, the search from
// the line below the top, the next and previous match, going round past the end with
// a note, the mark in the bar colours, and a word that is not there.
#include "app/find_viewer.h"

#include <string>
#include <vector>

#include "app/find_prompt.h"
#include "app/issues.h"
#include "app/viewer.h"
#include "fixture.h"
#include "host/video.h"
#include "screen/text.h"
#include "support/text.h"

using host::scripted::rowAttrs;
using host::scripted::rowText;

namespace {

constexpr uint16_t KEY_F3 = 0x3D00;
constexpr uint16_t KEY_SHIFT_F3 = 0x5600;
constexpr uint16_t KEY_BACKSPACE = 0x0E08;

std::string padded(const std::string& text) { return text + blanks(76 - int(text.size())); }

const std::string MENUFOOTER = blanks(21) + "Select article/review you want to view" + blanks(21);

class ViewerFind : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        app::FILETOREAD = "7";
        screen::FILLSCREEN(1, 1, 80, 25, screen::BLACK, screen::CYAN, '\xB0');
        screen::WRITEAT(1, 25, screen::BLACK, screen::YELLOW, MENUFOOTER);
    }

    // "  line n" for lines 1 to count; the lines listed in `modems` end in " modem".
    static void storeLines(uint16_t count, const std::vector<uint16_t>& modems = {}) {
        app::DISPOSELINES();
        for (uint16_t n = 1; n <= count; ++n) {
            std::string line = "  line " + std::to_string(n);
            for (uint16_t m : modems) {
                if (m == n) line += " modem";
            }
            app::S[n] = util::STRINGTOHEAP(line);
        }
        app::TOTALLINES = count;
    }

    int view(uint16_t first) {
        app::STARTLINE = first;
        return run(app::DISPLAYPICK);
    }

    // The number of the line in the top row, 0 when it is blank.
    static int topLine() {
        const std::string text = rowText(3, 3, 78);
        const size_t at = text.find("line ");
        return at == std::string::npos ? 0 : std::stoi(text.substr(at + 5));
    }

    // The page row's attributes, with cells `from` to `to` (page columns, 1-based) in the bar's.
    static std::string rowWithMark(int from, int to) {
        std::string attrs = "1E" + rep(76, "1F") + "1E";
        if (from > 0) attrs.replace(size_t(2 * from), size_t(2 * (to - from + 1)), rep(to - from + 1, "4F"));
        return attrs;
    }

    void findWord(const std::string& word) {
        machine.type("/").type(word).key(input::KEY_ENTER);
    }

    // Each note takes the whole of row 25 in the help line's colours, and the next
    // key brings the help line back whole.
    void notesReplaceTheHelpLine(const std::string& help, const std::string& attr) {
        // Centred as the screen's centred writes place a text: from column 40 - length / 2.
        auto centred = [](const std::string& text) {
            const int left = 40 - int(text.size() / 2) - 1;
            return blanks(left) + text + blanks(80 - left - int(text.size()));
        };
        const std::string helpRow = centred(help);
        const struct {
            const char* note;
            std::vector<uint16_t> lines;
        } cases[] = {
            {" Passed the end: found from the start ", {3}},
            {" Found past the right edge of the page, at column 248 ", {}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.note);
            storeLines(30, c.lines);
            if (c.lines.empty()) {
                util::DISPOSESTRING(app::S[5]);
                app::S[5] = util::STRINGTOHEAP("  " + rep(247, ".") + "modem");
            }
            machine.key(input::KEY_PGDN);
            findWord("modem");
            EXPECT_EQ(view(1), STILL_WAITING);
            EXPECT_EQ(rowText(25), centred(c.note));
            EXPECT_EQ(rowAttrs(25), rep(80, attr));
            machine.key(input::KEY_DOWN);
            EXPECT_EQ(view(uint16_t(topLine())), STILL_WAITING);
            EXPECT_EQ(rowText(25), helpRow);
            EXPECT_EQ(rowAttrs(25), rep(80, attr));
        }
    }
};

TEST_F(ViewerFind, SlashOpensTheFindPromptAndItsFieldEdits) {
    storeLines(30);
    machine.type("/").type("moden").key(KEY_BACKSPACE).type("m");

    EXPECT_EQ(view(1), STILL_WAITING);

    EXPECT_EQ(rowText(9, 15, 65), "╔" + rep(49, "═") + "╗");
    EXPECT_EQ(rowText(10, 15, 65), "║" + blanks(49) + "║");
    EXPECT_EQ(rowText(11, 15, 65), "║ Find: modem" + blanks(36) + " ║");
    EXPECT_EQ(rowAttrs(11, 15, 65), rep(8, "4F") + rep(41, "70") + rep(2, "4F"));
    EXPECT_EQ(rowText(13, 15, 65), "║" + blanks(9) + " Enter to find - Esc to cancel " + blanks(9) + "║");
    EXPECT_EQ(rowAttrs(13, 15, 65), rep(10, "4F") + rep(31, "0E") + rep(10, "4F"));
    EXPECT_EQ(rowText(15, 15, 65), "╚" + rep(49, "═") + "╝");
    // The cursor waits after the last character, visible.
    EXPECT_EQ(host::video::cursorColumn + 1, 23 + 5);
    EXPECT_EQ(host::video::cursorRow + 1, 11);
    EXPECT_EQ(host::video::cursorStart & 0x20, 0);
}

TEST_F(ViewerFind, AWordLongerThanTheFieldIsCut) {
    storeLines(30);
    machine.type("/").type(rep(45, "m"));

    EXPECT_EQ(view(1), STILL_WAITING);

    EXPECT_EQ(rowText(11, 15, 65), "║ Find: " + rep(40, "m") + blanks(1) + " ║");
    EXPECT_EQ(host::video::cursorColumn + 1, 23 + 40);
}

// Esc, the right button and an empty word leave the page, the frame and the cursor as
// they were, and the viewer goes on.
class ViewerFindWithMouse : public ViewerFind {
protected:
    ViewerFindWithMouse() { withMouse = true; }
};

TEST_F(ViewerFind, ANoteReplacesTheWholeHelpLine) {
    notesReplaceTheHelpLine(" Use keypad to scroll - Esc to exit ", "A0");
}

TEST_F(ViewerFindWithMouse, ANoteReplacesTheWholeHelpLineWithAMouseToo) {
    notesReplaceTheHelpLine(" Use keypad/mouse points to scroll - Esc/right mouse button to exit ", "E0");
}

TEST_F(ViewerFindWithMouse, CancellingThePromptChangesNothing) {
    const struct {
        const char* what;
        void (*script)(host::scripted::ScriptedHost&);
    } cases[] = {
        {"Esc", [](host::scripted::ScriptedHost& m) { m.type("/modem").key(input::KEY_ESC); }},
        {"Enter on an empty field", [](host::scripted::ScriptedHost& m) { m.type("/").key(input::KEY_ENTER); }},
        {"the right button", [](host::scripted::ScriptedHost& m) {
             m.type("/modem").mouse(input::RIGHTBUTTON, 40, 12, 100).mouse(input::NOBUTTON, 40, 12, 300);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeLines(30, {20});
        screen::SETCURSORSIZE(0x20, 0);
        screen::GOTOXYABS(5, 6);
        machine.key(input::KEY_UP).key(input::KEY_DOWN);  // pages drawn before the prompt opens
        c.script(machine);

        EXPECT_EQ(view(2), STILL_WAITING);

        EXPECT_EQ(topLine(), 2);
        for (int row = 3; row <= 23; ++row) EXPECT_EQ(rowAttrs(row, 2, 79), rowWithMark(0, 0)) << "row " << row;
        EXPECT_EQ(rowText(11, 2, 79), "│" + ("  line 10" + blanks(67)) + "│");
        EXPECT_EQ(host::video::cursorStart, 0x20) << "the cursor is hidden again";
        EXPECT_EQ(host::video::cursorColumn + 1, 5);
        EXPECT_EQ(host::video::cursorRow + 1, 6);
        EXPECT_TRUE(app::FINDWORD.empty());
    }
}

TEST_F(ViewerFind, TheSearchStartsBelowTheTopAndMarksTheMatch) {
    storeLines(100, {3, 40, 70});
    findWord("MODEM");

    EXPECT_EQ(view(3), STILL_WAITING);

    // Line 3 is the top of the page: the search begins with line 4.
    EXPECT_EQ(topLine(), 40);
    EXPECT_EQ(rowText(3, 3, 78), "  line 40 modem" + blanks(61));
    EXPECT_EQ(rowAttrs(3, 2, 79), rowWithMark(11, 15));
    for (int row = 4; row <= 23; ++row) EXPECT_EQ(rowAttrs(row, 2, 79), rowWithMark(0, 0)) << "row " << row;
    EXPECT_EQ(app::FINDWORD, "MODEM");
}

TEST_F(ViewerFind, NextAndPreviousGoRoundWithANote) {
    const struct {
        uint16_t key;
        int top;
        const char* note;  // on row 25 until the next key
    } steps[] = {
        {'n', 40, nullptr},
        {KEY_F3, 70, nullptr},
        {'n', 3, " Passed the end: found from the start "},
        {0x5000 /* Down */, 4, nullptr},
        {'N', 3, nullptr},
        {'N', 70, " Passed the start: found from the end "},
        {KEY_SHIFT_F3, 40, nullptr},
        {'N', 3, nullptr},
    };
    storeLines(100, {3, 40, 70});
    findWord("modem");
    EXPECT_EQ(view(1), STILL_WAITING);
    ASSERT_EQ(topLine(), 3);

    // Each step is one more key for a viewer opened where the last one stood; the
    // word carries over from one viewer to the next.
    for (const auto& step : steps) {
        SCOPED_TRACE("key " + std::to_string(step.key) + " to line " + std::to_string(step.top));
        machine.key(step.key);
        EXPECT_EQ(view(uint16_t(topLine())), STILL_WAITING);
        EXPECT_EQ(topLine(), step.top);
        if (step.note != nullptr) {
            const std::string note = step.note;
            const int column = 40 - int(note.size() / 2);
            EXPECT_EQ(rowText(25, column, column + int(note.size()) - 1), note);
            EXPECT_EQ(rowAttrs(25, column, column + int(note.size()) - 1), rep(int(note.size()), "A0"));
        } else {
            EXPECT_EQ(rowText(25, 22, 57), " Use keypad to scroll - Esc to exit ");
        }
    }
}

TEST_F(ViewerFind, TheNoteGoesWithTheNextKeyAndTheMarkMovesWithThePage) {
    storeLines(100, {3, 40});
    findWord("modem");
    machine.key('n').key('n');  // 40, then round to 3 with the note
    machine.key(input::KEY_UP);

    EXPECT_EQ(view(1), STILL_WAITING);

    EXPECT_EQ(topLine(), 2);
    EXPECT_EQ(rowText(25), blanks(21) + " Use keypad to scroll - Esc to exit " + blanks(23));
    // Line 3 is now the second row of the page, and still marked.
    EXPECT_EQ(rowAttrs(4, 2, 79), rowWithMark(10, 14));
    EXPECT_EQ(rowAttrs(3, 2, 79), rowWithMark(0, 0));
}

TEST_F(ViewerFind, AWordNotThereSaysSoAndThePageStays) {
    storeLines(100, {40});
    findWord("modem");
    findWord("fax");
    machine.key(input::KEY_ESC, 50);  // ends the message only: the viewer goes on

    EXPECT_EQ(view(1), STILL_WAITING);

    EXPECT_EQ(topLine(), 40);
    EXPECT_EQ(rowAttrs(3, 2, 79), rowWithMark(11, 15)) << "the mark of the last match stays";
    EXPECT_EQ(app::FINDWORD, "fax");
    EXPECT_EQ(rowText(12), rep(1, "░") + "│" + ("  line 49" + blanks(67)) + "│" + rep(1, "░"));
}

TEST_F(ViewerFind, TheNotFoundMessage) {
    storeLines(100);
    findWord("fax");
    EXPECT_EQ(view(1), STILL_WAITING);
    EXPECT_EQ(rowText(10, 10, 70), "╔" + rep(59, "═") + "╗");
    EXPECT_EQ(rowText(12, 10, 70), "║" + blanks(22) + "\"fax\" not found" + blanks(22) + "║");
    EXPECT_EQ(rowText(14, 10, 70), "║" + blanks(9) + " Press any key/mouse button to continue " + blanks(10) + "║");
    EXPECT_EQ(rowAttrs(14, 20, 59), rep(40, "0E"));
    EXPECT_EQ(rowText(16, 10, 70), "╚" + rep(59, "═") + "╝");
}

TEST_F(ViewerFind, KeysWithoutAWordYet) {
    storeLines(100, {40});
    machine.key('n').key('N').key(KEY_SHIFT_F3);
    EXPECT_EQ(view(1), STILL_WAITING);
    EXPECT_EQ(topLine(), 1) << "n and N have no word to find";

    machine.key(KEY_F3);
    EXPECT_EQ(view(1), STILL_WAITING);
    EXPECT_EQ(rowText(11, 15, 65), "║ Find:" + blanks(42) + " ║") << "F3 asks for one";
}

TEST_F(ViewerFind, AMatchPastTheRightEdgeIsNamedOnTheHelpLine) {
    storeLines(10);
    util::DISPOSESTRING(app::S[5]);
    app::S[5] = util::STRINGTOHEAP("  " + rep(100, ".") + "modem");
    findWord("modem");

    EXPECT_EQ(view(1), STILL_WAITING);

    EXPECT_EQ(rowText(3, 3, 78), "  " + rep(74, "."));
    EXPECT_EQ(rowAttrs(3, 2, 79), rowWithMark(0, 0));
    EXPECT_NE(rowText(25).find(" Found past the right edge of the page, at column 101 "), std::string::npos);
}

// The note stays as it was; Right then moves the page as far as shows the whole
// match, marked, and the note goes.
TEST_F(ViewerFind, RightBringsAMatchPastTheRightEdgeIntoView) {
    storeLines(30);
    util::DISPOSESTRING(app::S[5]);
    app::S[5] = util::STRINGTOHEAP("  " + rep(247, ".") + "modem");  // the match at column 248
    findWord("modem");
    machine.key(input::KEY_RIGHT, 20);

    EXPECT_EQ(view(1), STILL_WAITING);

    // 247 + 5 - 74 = 178, so the page stands at column 185 and the match ends 6 short
    // of its right edge.
    EXPECT_EQ(rowText(3, 3, 78), "  " + rep(63, ".") + "modem" + blanks(6));
    EXPECT_EQ(rowAttrs(3, 2, 79), rowWithMark(66, 70));
    EXPECT_NE(rowText(2).find(" ►col 185 ═"), std::string::npos) << rowText(2);
    EXPECT_EQ(rowText(25).find("Found past the right edge"), std::string::npos);
}

// A line opened from the search across the issues, its match past the edge: the same
// note, and Right shows the match.
TEST_F(ViewerFind, RightBringsTheMatchOfALineOpenedFromTheSearchIntoView) {
    storeLines(30);
    util::DISPOSESTRING(app::S[5]);
    app::S[5] = util::STRINGTOHEAP("  " + rep(247, ".") + "modem");
    app::FINDWORD = "modem";
    app::MARKFOUNDLINE(5, 247, 5);
    machine.key(input::KEY_RIGHT, 20);

    EXPECT_EQ(view(5), STILL_WAITING);

    EXPECT_EQ(rowText(3, 3, 78), "  " + rep(63, ".") + "modem" + blanks(6));
    EXPECT_EQ(rowAttrs(3, 2, 79), rowWithMark(66, 70));
}

// A match on the page's stretch of the line shows there; one left of where the page
// stands brings the page back to it, marked.
TEST_F(ViewerFind, TheMarkFollowsThePageSideways) {
    const std::pair<uint16_t, std::string> lines[] = {
        {4, "  " + rep(120, ".")},
        {8, "  " + rep(79, ".") + "modem"},  // column 80: cut by the page's edge from column 9
        {12, "  ab modem"},                  // column 4
    };
    auto store = [&lines] {
        storeLines(30);
        for (const auto& [line, text] : lines) {
            util::DISPOSESTRING(app::S[line]);
            app::S[line] = util::STRINGTOHEAP(text);
        }
    };
    store();
    machine.key(input::KEY_RIGHT, 20);
    findWord("modem");

    EXPECT_EQ(view(1), STILL_WAITING);
    EXPECT_EQ(rowText(3, 3, 78), "  " + rep(71, ".") + "mod");
    EXPECT_EQ(rowAttrs(3, 2, 79), rowWithMark(74, 76));
    EXPECT_EQ(rowText(25).find("Found past"), std::string::npos);

    store();
    machine.key(input::KEY_RIGHT, 20);
    findWord("modem");
    machine.key('n', 20);
    EXPECT_EQ(view(1), STILL_WAITING);
    EXPECT_EQ(rowText(3, 3, 78), padded("  ab modem"));
    EXPECT_EQ(rowAttrs(3, 2, 79), rowWithMark(6, 10));
    EXPECT_EQ(rowText(2, 2, 79), "╒" + rep(76, "═") + "╕");
}

TEST_F(ViewerFind, EveryMatchOnThePageIsMarkedAndNGoesLineByLine) {
    storeLines(30);
    const std::pair<uint16_t, std::string> lines[] = {
        {3, "  modem, Modem and MODEM"},
        {6, "  a modemmodem pair"},
        {9, "  " + rep(72, ".") + "modem"},  // cut by the page's right edge
        {12, "  " + rep(80, ".") + "modem"},  // wholly past it
    };
    for (const auto& [line, text] : lines) {
        util::DISPOSESTRING(app::S[line]);
        app::S[line] = util::STRINGTOHEAP(text);
    }
    findWord("modem");
    EXPECT_EQ(view(1), STILL_WAITING);
    ASSERT_EQ(rowText(3, 3, 10), "  modem,");
    EXPECT_EQ(rowAttrs(3, 2, 79), "1E" + rep(2, "1F") + rep(5, "4F") + rep(2, "1F") + rep(5, "4F") + rep(5, "1F") +
                                      rep(5, "4F") + rep(52, "1F") + "1E");
    EXPECT_EQ(rowAttrs(6, 2, 79), "1E" + rep(4, "1F") + rep(10, "4F") + rep(62, "1F") + "1E");
    EXPECT_EQ(rowAttrs(9, 2, 79), rowWithMark(75, 76));
    EXPECT_EQ(rowAttrs(12, 2, 79), rowWithMark(0, 0));
    EXPECT_EQ(rowAttrs(4, 2, 79), rowWithMark(0, 0));

    machine.key('n');
    EXPECT_EQ(view(3), STILL_WAITING);
    EXPECT_EQ(rowText(3, 3, 21), "  a modemmodem pair") << "n takes the next line, not the next match in a line";
}

TEST_F(ViewerFind, AMatchAtTheEdgeIsMarkedAsFarAsItShows) {
    storeLines(10);
    util::DISPOSESTRING(app::S[5]);
    app::S[5] = util::STRINGTOHEAP("  " + rep(72, ".") + "modem");
    findWord("modem");

    EXPECT_EQ(view(1), STILL_WAITING);

    EXPECT_EQ(rowAttrs(3, 2, 79), rowWithMark(75, 76));
}

// Each search takes every line once, starting next to the top, and tells whether it
// went round. T is the line count; lines 3, 40 and 70 hold the word.
TEST_F(ViewerFind, FindLine) {
    storeLines(100, {3, 40, 70});
    const app::FINDPATTERN modem = app::MAKEFINDPATTERN("modem");
    const struct {
        uint16_t top;
        bool forward;
        uint16_t line;
        bool wrapped;
    } cases[] = {
        {1, true, 3, false},  {3, true, 40, false},  {70, true, 3, true},   {100, true, 3, true},
        {0, true, 3, false},  {65535, true, 3, true}, {40, false, 3, false}, {3, false, 70, true},
        {1, false, 70, true}, {0, false, 70, false},  {65535, false, 70, false}, {71, false, 70, false},
    };
    for (const auto& c : cases) {
        bool wrapped = false;
        size_t column = 0;
        EXPECT_EQ(app::FINDLINE(modem, c.top, 100, c.forward, wrapped, column), c.line)
            << "from " << c.top << (c.forward ? " forward" : " back");
        EXPECT_EQ(wrapped, c.wrapped) << "from " << c.top << (c.forward ? " forward" : " back");
    }
    // A line that holds the only match is found from itself, round the whole issue.
    storeLines(100, {50});
    bool wrapped = false;
    size_t column = 0;
    EXPECT_EQ(app::FINDLINE(modem, 50, 100, true, wrapped, column), 50);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(column, 8u) << "the offset in the issue's own line, without the two leading blanks";
    // Nothing in an empty store or for the empty word; a null line is an empty one.
    EXPECT_EQ(app::FINDLINE(modem, 1, 0, true, wrapped, column), 0);
    EXPECT_EQ(app::FINDLINE(app::MAKEFINDPATTERN(""), 1, 100, true, wrapped, column), 0);
    util::DISPOSESTRING(app::S[50]);
    app::S[50] = nullptr;
    EXPECT_EQ(app::FINDLINE(modem, 1, 100, true, wrapped, column), 0);
}

TEST_F(ViewerFind, TheLeadingBlanksOfTheStoreAreNotText) {
    storeLines(10);
    findWord("  line 5");
    EXPECT_EQ(view(1), STILL_WAITING);
    EXPECT_EQ(topLine(), 1) << "no issue line begins with two blanks";
}

}  // namespace

namespace {

// With the heap all but gone the popups cannot save what they cover: they are drawn
// all the same, and the page drawn after the search covers them again.
TEST_F(ViewerFind, WithoutRoomForThePopupsTheSearchStillWorks) {
    storeLines(100, {40});
    std::vector<void*> taken;
    while (util::MAXAVAIL() > 8) {
        void* block = nullptr;
        ASSERT_TRUE(util::GETMEMCHECK(block, size_t(util::MAXAVAIL() - 8)));
        taken.push_back(block);
    }
    findWord("modem");
    findWord("fax");
    machine.key(input::KEY_ENTER);

    EXPECT_EQ(view(1), STILL_WAITING);

    EXPECT_EQ(screen::WINDOWCOUNTER, 0);
    EXPECT_EQ(topLine(), 40);
    for (int row = 3; row <= 23; ++row) {
        EXPECT_EQ(rowText(row, 3, 78), "  line " + std::to_string(37 + row) + (row == 3 ? " modem" : "") +
                                           blanks(row == 3 ? 61 : 67))
            << "row " << row;
    }
}

}  // namespace

namespace {

// On a monochrome display the mark takes the bar's mapped colours, reverse video.
class ViewerFindMonochrome : public ViewerFind {
protected:
    ViewerFindMonochrome() { display = host::MONOCHROME_DISPLAY; }
};

TEST_F(ViewerFindMonochrome, TheMarkIsInReverseVideo) {
    storeLines(100, {40});
    findWord("modem");

    EXPECT_EQ(view(1), STILL_WAITING);

    EXPECT_EQ(rowAttrs(3, 12, 18), "1F" + rep(5, "70") + "1F");
}

}  // namespace
