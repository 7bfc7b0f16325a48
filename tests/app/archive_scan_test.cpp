// Reading every issue for a word: which files are read and in which order, the
// loader's line rules, the title a line falls under, the entries, and the limit of
// 200 lines found.
#include "app/archive_scan.h"

#include <sys/stat.h>

#include <memory>
#include <vector>

#include "fixture.h"
#include "support/text.h"

namespace {

// Writes issue files, runs the search over them and compares the places, counts and entries it
// reports with literal values. The matches land in one list, found, which belongs to the fixture
// and is read by 1-based index up to the count the scan returned. A later scan gets the same list,
// so its contents must be read before the next one runs. The wording of an entry and of the unread
// issues is checked through plain functions that need no files.
class ArchiveScan : public AppFixture {
protected:
    std::unique_ptr<app::FOUNDTYPE> found = std::make_unique<app::FOUNDTYPE>();

    // The null third argument means no progress callback, so these scans cannot be asked to stop.
    app::SCANRESULT scan(const std::string& word) {
        return app::SCANISSUES(app::MAKEFINDPATTERN(word), *found, nullptr);
    }

    // "issue:line:column" for every line found.
    std::vector<std::string> where(const std::string& word) {
        const app::SCANRESULT result = scan(word);
        std::vector<std::string> places;
        for (uint16_t k = 1; k <= result.count; ++k) {
            const app::FOUNDREC& f = (*found)[k];
            places.push_back(std::to_string(f.issue) + ":" + std::to_string(f.line) + ":" + std::to_string(f.column));
        }
        return places;
    }

    // Reads whatever the latest scan left behind, so a scan must come first and k must lie between
    // 1 and its count.
    std::string entry(uint16_t k) { return (*found)[k].entry.str(); }
};

using Places = std::vector<std::string>;

TEST_F(ArchiveScan, IssuesAreReadInOrderAndOnlyThosePresent) {
    writeFile("QEX-22.TXT", crlf({"the last modem"}));
    writeFile("QEX-3.TXT", crlf({"one", "a modem", "Modems"}));
    writeFile("QEX-03.TXT", crlf({"modem with a leading zero: not an issue"}));
    writeFile("QEX-23.TXT", crlf({"modem past the last issue"}));
    mkdir("QEX-5.TXT", 0755);  // not a file: passed over, the others are still read
    writeFile("QEX-7.TXT", "");

    // Lines count from 1 and columns from 0. "Modems" is found at 3:3:0 because case is ignored
    // and the word may be part of a longer one. Issue 22 comes last although it was written first.
    EXPECT_EQ(where("modem"), (Places{"3:2:2", "3:3:0", "22:1:9"}));
    // Equality with a single bit also shows that absent issues and the empty issue 7 are not
    // reported as unread.
    EXPECT_EQ(scan("modem").unread, app::ISSUEBIT(5)) << "the issue passed over is named";
}

// What the search says of the issues it could not read, kept inside the room it has.
TEST(UnreadLine, NamesTheIssuesOrHowManyWhenTheyDoNotFit) {
    auto bits = [](std::vector<uint16_t> issues) {
        uint32_t unread = 0;
        for (uint16_t issue : issues) unread |= app::ISSUEBIT(issue);
        return unread;
    };
    // The room decides between the list and the bare count. "Issues 2 and 7 could not be read" has
    // 32 characters, so a room of 31 is one short and gives "2 issues could not be read". Two
    // neighbours such as 2 and 3 are still listed separately.
    const struct {
        std::vector<uint16_t> issues;
        size_t room;
        std::string line;
    } cases[] = {
        {{}, 80, ""},
        {{7}, 80, "Issue 7 could not be read"},
        {{2, 7}, 80, "Issues 2 and 7 could not be read"},
        {{2, 3, 7}, 80, "Issues 2, 3 and 7 could not be read"},
        // Three or more in a row are a run, as offline, where every issue not fetched fails.
        {{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}, 80,
         "Issues 2-22 could not be read"},
        {{1, 2, 3, 5, 9, 10, 11, 12, 22}, 80, "Issues 1-3, 5, 9-12 and 22 could not be read"},
        {{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21}, 40, "11 issues could not be read"},
        {{2, 7}, 31, "2 issues could not be read"},
    };
    for (const auto& c : cases) EXPECT_EQ(app::UNREADLINE(bits(c.issues), c.room), c.line);
}

TEST_F(ArchiveScan, TheProgressSeesEveryIssueNumber) {
    // The callback captures nothing, so it reaches the list through static storage. That outlives
    // a single run of the test, hence the clear before the scan.
    static std::vector<uint16_t> seen;
    seen.clear();
    app::SCANISSUES(app::MAKEFINDPATTERN("x"), *found, [](uint16_t issue) {
        // The callback may be called several times for one issue; repeats in a row are folded into
        // one.
        if (seen.empty() || seen.back() != issue) seen.push_back(issue);
        return true;
    });
    // Stops here on a wrong size, so the loop below cannot index past the end.
    ASSERT_EQ(seen.size(), 22u);
    for (uint16_t k = 1; k <= 22; ++k) EXPECT_EQ(seen[k - 1], k);
}

// Asked to stop, the scan ends where it is, with the lines found so far; it is asked
// between issues and every few lines inside one.
TEST_F(ArchiveScan, TheProgressCanStopTheScanInsideAnIssue) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 1000; ++n) lines.push_back(n % 10 == 0 ? "a modem" : "words");
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    writeFile("QEX-1.TXT", crlf({"one modem"}));
    writeFile("QEX-2.TXT", bytes);
    writeFile("QEX-3.TXT", crlf({"another modem"}));
    static int looks;
    looks = 0;
    // Stops at the second look inside issue 2: after its first 128 lines.
    const app::SCANRESULT result = app::SCANISSUES(app::MAKEFINDPATTERN("modem"), *found, [](uint16_t issue) {
        // Issue 1 returns true before the counter is touched. For issue 2 the first call comes
        // before its lines and the next two inside it, so the third count returns false.
        return issue < 2 || ++looks < 3;
    });
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.count, 1 + 128 / 10);
    EXPECT_EQ((*found)[result.count].issue, 2);

    const app::SCANRESULT before = app::SCANISSUES(app::MAKEFINDPATTERN("modem"), *found,
                                                   [](uint16_t issue) { return issue < 3; });
    EXPECT_TRUE(before.stopped);
    // Issue 2 is now read to its end, giving 1000 / 10 = 100 matches; reading issue 3 would have
    // made the total 102.
    EXPECT_EQ(before.count, 1 + 100) << "between issues: issue 3 is never read";
}

TEST_F(ArchiveScan, LinesAreTheLoadersLines) {
    const struct {
        const char* what;
        std::string bytes, word;
        Places expected;
    } cases[] = {
        {"CR LF ends a line", "ab\r\ncd\r\n", "cd", {"1:2:0"}},
        {"a match never crosses a line end", "ab\r\ncd\r\n", "bc", {}},
        {"nor a CR alone", "ab\rcd", "b\rc", {}},
        {"a line feed alone is a character", "ab\ncd\r\n", "b\nc", {"1:1:1"}},
        {"one LF after a CR is skipped, the next is text", "ab\r\n\ncd", "\ncd", {"1:2:0"}},
        {"Ctrl-Z ends the text", "ab\r\n\x1A" "cd\r\n", "cd", {}},
        {"Ctrl-Z inside a line ends it too", "ab\x1A" "cd", "b", {"1:1:1"}},
        {"the last line counts without a line end", "ab\r\ncd", "d", {"1:2:1"}},
        {"an empty file is one empty line", "", "a", {}},
        {"a match ending at the 253rd character is kept", std::string(250, '.') + "end" + "xy", "end", {"1:1:250"}},
        {"the line store keeps 253 characters: the rest is not searched", std::string(251, '.') + "end", "end", {}},
        {"past 255 a line is cut and the rest skipped", std::string(300, '.') + "end\r\nend", "end", {"1:2:0"}},
    };
    for (const auto& c : cases) {
        writeFile("QEX-1.TXT", c.bytes);
        EXPECT_EQ(where(c.word), c.expected) << c.what;
    }
}

TEST_F(ArchiveScan, AtMost10000LinesOfAnIssueAreRead) {
    std::string bytes;
    for (int n = 1; n <= 10002; ++n) bytes += "line " + std::to_string(n) + "\r\n";
    writeFile("QEX-1.TXT", bytes);
    EXPECT_EQ(where("line 10000"), (Places{"1:10000:0"}));
    EXPECT_EQ(where("line 10001"), (Places{}));
}

TEST_F(ArchiveScan, EntriesNameTheIssueTheTitleAndTheLine) {
    writeFile("QEX-4.TXT", crlf({"<> Issue four, about modems", "   Modems before any title.", "~  The Modem Page \t",
                                 "   A modem line.", "^Review: " + rep(40, "x"), "   modem under a long title"}));
    writeFile("QEX-9.TXT", crlf({"No index here", "~ not a title: modem"}));
    ASSERT_EQ(scan("modem").count, 6);
    const std::string dash = " \xC4 ";
    EXPECT_EQ(entry(1), " Quillory #4" + dash + "<> Issue four, about modems");
    EXPECT_EQ(entry(2), " Quillory #4" + dash + "Modems before any title.");
    // A title line falls under itself. The title loses its mark and outer blanks, while the line
    // text keeps its trailing blank and tab.
    EXPECT_EQ(entry(3), " Quillory #4" + dash + "The Modem Page" + dash + "~  The Modem Page \t");
    EXPECT_EQ(entry(4), " Quillory #4" + dash + "The Modem Page" + dash + "A modem line.");
    // The title is cut to 24 characters: 8 for "Review: " and 16 of the 40 x's.
    EXPECT_EQ(entry(5), " Quillory #4" + dash + "Review: " + rep(16, "x") + dash + "modem under a long title");
    // Issue 9 does not begin with "<>", so its "~" line is ordinary text and gives no title.
    EXPECT_EQ(entry(6), " Quillory #9" + dash + "~ not a title: modem");
}

TEST_F(ArchiveScan, OnlyTheFirst200TitlesCount) {
    std::string bytes = "<>\r\n";
    for (int n = 1; n <= 201; ++n) bytes += "~ Title " + std::to_string(n) + "\r\n";
    bytes += "the word\r\n";
    writeFile("QEX-1.TXT", bytes);
    ASSERT_EQ(scan("word").count, 1);
    // Title 201 is not recorded, so the line after it still falls under title 200.
    EXPECT_EQ(entry(1), " Quillory #1 \xC4 Title 200 \xC4 the word");
}

// An entry is 76 characters at most (the separator is the code page's \xC4, a line),
// and the match is always in it.
TEST(FoundEntry, TheMatchStaysInSight) {
    // The needle starts at column 3 + 150 = 153. Both far cases keep ten dashes before it; with
    // the 24-character title only 15 of the 20 dashes after it fit within 76.
    const std::string far = std::string(3, ' ') + rep(150, "-") + "needle" + rep(20, "-");
    const struct {
        const char* what;
        std::string title, line;
        size_t column, length;
        std::string expected;
    } cases[] = {
        {"short: from the first non-blank", "", "   a needle", 5, 6, " Quillory #2 \xC4 a needle"},
        {"a match in the leading blanks starts there", "", "    x", 1, 4, " Quillory #2 \xC4    x"},
        {"far right: cut before the match", "T", far, 153, 6,
         " Quillory #2 \xC4 T \xC4 ..." + rep(10, "-") + "needle" + rep(20, "-")},
        {"far right and long: the match ends the entry", rep(24, "t"), far, 153, 6,
         " Quillory #2 \xC4 " + rep(24, "t") + " \xC4 ..." + rep(10, "-") + "needle" + rep(15, "-")},
    };
    for (const auto& c : cases) {
        const std::string entry = app::FOUNDENTRY(2, c.title, c.line, c.column, c.length);
        EXPECT_EQ(entry, c.expected) << c.what;
    }
    // A word longer than the room left shows its beginning.
    const std::string word = rep(40, "w");
    // The 30-character title is cut to 24 here too. The issue part takes 16, the title and
    // separator 27 and the dots 3, which leaves 76 - 46 = 30 of the 40 w's.
    const std::string entry = app::FOUNDENTRY(12, rep(30, "t"), rep(100, ".") + word, 100, 40);
    EXPECT_EQ(entry.size(), 76u);
    EXPECT_NE(entry.find("..." + rep(30, "w")), std::string::npos);
}

TEST_F(ArchiveScan, After200LinesTheScanStopsAndSaysThereAreMore) {
    std::string bytes;
    for (int n = 1; n <= 150; ++n) bytes += "word\r\n";
    writeFile("QEX-1.TXT", bytes);
    writeFile("QEX-2.TXT", bytes);
    const app::SCANRESULT result = scan("WORD");
    EXPECT_EQ(result.count, 200);
    EXPECT_TRUE(result.more);
    EXPECT_EQ((*found)[200].issue, 2);
    EXPECT_EQ((*found)[200].line, 50);

    // Each line is 6 bytes with its CR LF, so this keeps 50 lines and exactly 200 matches. A full
    // list alone does not set more; a further match has to exist.
    writeFile("QEX-2.TXT", bytes.substr(0, 50 * 6));
    const app::SCANRESULT exactly = scan("word");
    EXPECT_EQ(exactly.count, 200);
    EXPECT_FALSE(exactly.more);
}

TEST_F(ArchiveScan, TheEmptyWordFindsNothing) {
    writeFile("QEX-1.TXT", crlf({"text"}));
    // An empty pattern could be taken to match at every column; here it must match nowhere.
    const app::SCANRESULT result = scan("");
    EXPECT_EQ(result.count, 0);
    EXPECT_FALSE(result.more);
}

}  // namespace
