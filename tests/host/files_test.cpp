// Issue-file reading: the line reader from tables of bytes, each case read whole and
// again one byte at a time; and the text file on the real file system, where anything
// that is not a plain file is refused at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/machine.h"
#include "host/scripted/scripted_host.h"

namespace {

using host::files::LineReader;

// A source over fixed bytes, handing out at most `chunk` bytes a call; a negative
// `failAt` makes no error, otherwise the call that would pass that offset fails.
LineReader::Source bytesSource(std::string bytes, size_t chunk, long failAt = -1) {
    auto offset = std::make_shared<size_t>(0);
    return [bytes = std::move(bytes), chunk, failAt, offset](unsigned char* buffer, size_t size) -> long {
        if (failAt >= 0 && *offset >= static_cast<size_t>(failAt)) return -1;
        size_t n = std::min({chunk, size, bytes.size() - *offset});
        if (failAt >= 0) n = std::min(n, static_cast<size_t>(failAt) - *offset);
        std::memcpy(buffer, bytes.data() + *offset, n);
        *offset += n;
        return static_cast<long>(n);
    };
}

// Reads the way the loader does: a line, then again until the text is at its end.
std::vector<std::string> readAll(LineReader& reader) {
    std::vector<std::string> lines;
    std::string line;
    do {
        EXPECT_TRUE(reader.readLine(line));
        lines.push_back(line);
    } while (!reader.atEnd() && lines.size() < 100);
    return lines;
}

const std::string LONG_300 = std::string(150, 'a') + std::string(150, 'b');
const std::string CUT_255 = std::string(150, 'a') + std::string(105, 'b');

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

const std::vector<Case> CASES = {
    {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
    {"CR alone", "one\rtwo\r", {"one", "two"}},
    {"only one LF after a CR is skipped", "one\r\n\ntwo\r\n", {"one", "\ntwo"}},
    {"LF alone is a character", "one\ntwo\nthree", {"one\ntwo\nthree"}},
    {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
    {"no final line end", "one\r\ntwo", {"one", "two"}},
    {"a line end at the very end starts no line", "one\r", {"one"}},
    {"empty input", "", {""}},
    {"only a line end", "\r\n", {""}},
    {"Ctrl-Z ends the text", "one\r\ntwo\x1A" "three\r\n", {"one", "two"}},
    {"Ctrl-Z after a line end", "one\r\n\x1A\r\nmore", {"one"}},
    {"Ctrl-Z first", "\x1A" "one\r\n", {""}},
    {"other controls stay", "\t\x01\x7F\xFF\r\n", {"\t\x01\x7F\xFF"}},
    {"NUL bytes stay", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
    {"a long line is cut at 255 and its rest skipped", LONG_300 + "\r\nnext\r\n", {CUT_255, "next"}},
    {"exactly 255", std::string(255, 'x') + "\r\n", {std::string(255, 'x')}},
    {"line feeds alone: one long line", std::string(200, 'a') + "\n" + std::string(200, 'b'),
     {std::string(200, 'a') + "\n" + std::string(54, 'b')}},
    {"a cut line ended by Ctrl-Z", LONG_300 + "\x1A" "after", {CUT_255}},
};

TEST(LineReader, LinesFromBytes) {
    for (const Case& c : CASES) {
        for (size_t chunk : {size_t{65536}, size_t{1}, size_t{2}, size_t{7}}) {
            LineReader reader(bytesSource(c.bytes, chunk));
            EXPECT_EQ(readAll(reader), c.lines) << c.name << ", " << chunk << " bytes a read";
            EXPECT_FALSE(reader.failed()) << c.name;
        }
    }
}

TEST(LineReader, ALineEndSplitAcrossReadsIsStillOneLineEnd) {
    const std::string bytes = "ab\r\ncd\r\n";
    for (size_t split = 0; split <= bytes.size(); ++split) {
        // First `split` bytes in one read, the rest in the next.
        auto offset = std::make_shared<size_t>(0);
        LineReader reader([&, offset](unsigned char* buffer, size_t size) -> long {
            const size_t end = *offset < split ? split : bytes.size();
            const size_t n = std::min(size, end - *offset);
            std::memcpy(buffer, bytes.data() + *offset, n);
            *offset += n;
            return static_cast<long>(n);
        });
        EXPECT_EQ(readAll(reader), (std::vector<std::string>{"ab", "cd"})) << "split at " << split;
    }
}

TEST(LineReader, AReadErrorFailsTheLineAndStays) {
    LineReader reader(bytesSource("one\r\ntwo\r\nthree\r\n", 1, 7));
    std::string line;
    EXPECT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, "one");
    EXPECT_FALSE(reader.readLine(line));
    EXPECT_EQ(line, "tw");  // what was read before the error
    EXPECT_TRUE(reader.failed());
    EXPECT_FALSE(reader.readLine(line));
    EXPECT_EQ(line, "");
}

class TextFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quillory-textfile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    std::filesystem::path folder;
};

TEST_F(TextFile, ReadsLinesOfAPlainFile) {
    std::ofstream(path("QEX-1.TXT"), std::ios::binary) << "<>\r\n~Title\r\nlast";
    host::files::TextFile file;
    ASSERT_EQ(file.open(path("QEX-1.TXT")), 0);
    EXPECT_TRUE(file.isOpen());
    std::vector<std::string> lines;
    std::string line;
    do {
        ASSERT_EQ(file.readLine(line), 0);
        lines.push_back(line);
    } while (!file.atEnd());
    EXPECT_EQ(lines, (std::vector<std::string>{"<>", "~Title", "last"}));
    EXPECT_EQ(file.close(), 0);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.close(), 0);  // closing twice is harmless
}

// A file the format never meant (a terabyte with holes) ends where reading stops:
// nothing past the first 64 MiB is seen.
TEST_F(TextFile, ReadingStopsAfter64MiB) {
    {
        std::ofstream file(path("QEX-1.TXT"), std::ios::binary);
        file << "first\r\n";
        file.seekp(static_cast<std::streamoff>(host::files::MAX_READ) - 3);
        file << "ab\r\nbeyond\r\n";
    }
    ASSERT_EQ(::truncate(path("QEX-1.TXT").c_str(), off_t{1} << 40), 0);
    host::files::TextFile file;
    ASSERT_EQ(file.open(path("QEX-1.TXT")), 0);
    std::string line;
    ASSERT_EQ(file.readLine(line), 0);
    EXPECT_EQ(line, "first");
    ASSERT_EQ(file.readLine(line), 0);
    EXPECT_EQ(line, std::string(255, '\0'));  // the hole and "ab", ended by the last byte read
    EXPECT_TRUE(file.atEnd());
    EXPECT_EQ(file.close(), 0);
}

// A reader that must notice a key while a slow disk reads looks at least every MiB,
// inside one long line too; its "stop" ends the reading as the end of the file would.
int looks = 0;
int stopAtLook = 0;
bool countLooks() { return ++looks == stopAtLook; }

TEST_F(TextFile, ReadingIsWatchedByTheMiBAndAWatchCanEndIt) {
    host::scripted::ScriptedHost machine;
    host::setBackend(&machine);
    {
        std::ofstream file(path("QEX-1.TXT"), std::ios::binary);
        file << std::string(5 * host::files::WATCH_BYTES + 10, 'x') << "\r\nsecond\r\n";
    }
    host::files::TextFile file;
    file.watch(countLooks);
    std::string line;
    looks = 0;
    stopAtLook = 0;
    ASSERT_EQ(file.open(path("QEX-1.TXT")), 0);
    ASSERT_EQ(file.readLine(line), 0);
    EXPECT_EQ(looks, 5) << "one look a MiB of the first line";
    ASSERT_EQ(file.readLine(line), 0);
    EXPECT_EQ(line, "second");

    looks = 0;
    stopAtLook = 2;
    ASSERT_EQ(file.open(path("QEX-1.TXT")), 0);
    ASSERT_EQ(file.readLine(line), 0);
    EXPECT_EQ(line, std::string(255, 'x'));
    EXPECT_TRUE(file.atEnd());
    EXPECT_EQ(looks, 2);
    EXPECT_EQ(file.close(), 0);
    host::setBackend(nullptr);
}

TEST_F(TextFile, WhatCannotBeReadGivesAnErrorNumberAtOnce) {
    std::filesystem::create_directory(path("folder"));
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);  // no writer: a blocking open would hang
    std::filesystem::create_symlink(path("nowhere"), path("dangling"));
    std::ofstream(path("file")) << "x";

    const struct { std::string name; int error; } cases[] = {
        {path("missing"), host::ERROR_FILE_NOT_FOUND},
        {path("dangling"), host::ERROR_FILE_NOT_FOUND},
        {path("folder"), host::ERROR_ACCESS_DENIED},
        {path("fifo"), host::ERROR_ACCESS_DENIED},
        {path("file") + "/below", host::ERROR_PATH_NOT_FOUND},
        {"", host::ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        host::files::TextFile file;
        EXPECT_EQ(file.open(c.name), c.error) << c.name;
        EXPECT_FALSE(file.isOpen()) << c.name;
        std::string line = "old";
        EXPECT_EQ(file.readLine(line), host::ERROR_FILE_NOT_OPEN) << c.name;
        EXPECT_TRUE(file.atEnd());
    }
}

// The open finds the entry the existence test finds: the exact name first, else the
// first name in byte order that equals it without regard to case.
TEST_F(TextFile, OpensTheNameFoundWithoutRegardToCase) {
    struct Case {
        const char* what;
        std::vector<std::string> files;  // each holds its own name as its text
        std::string wanted;
        std::string opened;              // empty: not found
    };
    const Case cases[] = {
        {"lower case", {"qex-2.txt"}, "QEX-2.TXT", "qex-2.txt"},
        {"mixed case", {"Qex-2.Txt"}, "QEX-2.TXT", "Qex-2.Txt"},
        {"the exact name first", {"qex-2.txt", "QEX-2.TXT"}, "QEX-2.TXT", "QEX-2.TXT"},
        {"the exact name first, whatever its case", {"QEX-2.TXT", "qex-2.txt"}, "qex-2.txt", "qex-2.txt"},
        {"else the first in byte order", {"qex-2.txt", "Qex-2.txt", "qEX-2.TXT"}, "QEX-2.TXT", "Qex-2.txt"},
        {"none", {"qex-2.txt"}, "QEX-3.TXT", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        for (const std::string& name : c.files) std::ofstream(path(name), std::ios::binary) << name;
        if (c.opened.empty()) {
            EXPECT_EQ(host::files::entryName(path(c.wanted)), path(c.wanted));
            host::files::TextFile file;
            EXPECT_EQ(file.open(path(c.wanted)), host::ERROR_FILE_NOT_FOUND);
            continue;
        }
        EXPECT_EQ(host::files::entryName(path(c.wanted)), path(c.opened));
        EXPECT_TRUE(host::files::entryExists(path(c.wanted)));
        host::files::TextFile file;
        ASSERT_EQ(file.open(path(c.wanted)), 0);
        std::string line;
        ASSERT_EQ(file.readLine(line), 0);
        EXPECT_EQ(line, c.opened);
    }
}

TEST_F(TextFile, OpeningAgainStartsFromTheTop) {
    std::ofstream(path("a"), std::ios::binary) << "first\r\nsecond\r\n";
    host::files::TextFile file;
    std::string line;
    ASSERT_EQ(file.open(path("a")), 0);
    ASSERT_EQ(file.readLine(line), 0);
    ASSERT_EQ(file.open(path("a")), 0);
    ASSERT_EQ(file.readLine(line), 0);
    EXPECT_EQ(line, "first");
}

// A plain file whose every read fails: the process's own memory, read from address 0.
TEST_F(TextFile, AReadErrorIsReportedByTheReadOrAtTheClose) {
    host::files::TextFile file;
    if (file.open("/proc/self/mem") != 0) GTEST_SKIP() << "no /proc here";
    std::string line;
    EXPECT_EQ(file.readLine(line), host::ERROR_DISK_READ);
    EXPECT_EQ(file.close(), host::ERROR_DISK_READ);

    // Found by the end test alone, before any read: the close still tells.
    ASSERT_EQ(file.open("/proc/self/mem"), 0);
    EXPECT_TRUE(file.atEnd());
    EXPECT_EQ(file.close(), host::ERROR_DISK_READ);
}

}  // namespace

// Where entries arrive when first looked for (the browser's issues), the source is asked
// before the directory: what it puts there exists at once, and a problem it names is
// kept until the next look, so the missing-file message can say it.
namespace {
std::vector<std::string> asked;
host::files::EntryAnswer putOrRefuse(const std::string& name) {
    asked.push_back(name);
    if (name.ends_with("QEX-1.TXT")) std::ofstream(name, std::ios::binary) << "fetched\r\n";
    if (name.ends_with("QEX-4.TXT")) return {"", true};
    return {name.ends_with("QEX-2.TXT") ? "the server answered HTTP 500" : ""};
}
}  // namespace

TEST_F(TextFile, AnEntrySourceIsAskedFirstAndItsProblemKept) {
    asked.clear();
    host::files::setEntrySource(putOrRefuse);
    EXPECT_TRUE(host::files::entryExists(path("QEX-1.TXT")));
    EXPECT_EQ(host::files::entryProblem(), "");
    EXPECT_FALSE(host::files::entryExists(path("QEX-2.TXT")));
    EXPECT_EQ(host::files::entryProblem(), "the server answered HTTP 500");
    EXPECT_FALSE(host::files::entryExists(path("QEX-3.TXT")));
    EXPECT_EQ(host::files::entryProblem(), "") << "a plain absence says nothing more";
    EXPECT_FALSE(host::files::entryGivenUp());
    // A wait given up counts as absent even where the file is there (fetched before).
    std::ofstream(path("QEX-4.TXT"), std::ios::binary) << "kept\r\n";
    EXPECT_FALSE(host::files::entryExists(path("QEX-4.TXT")));
    EXPECT_TRUE(host::files::entryGivenUp());
    EXPECT_TRUE(host::files::entryExists(path("QEX-1.TXT")));
    EXPECT_FALSE(host::files::entryGivenUp());
    host::files::setEntrySource(nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{path("QEX-1.TXT"), path("QEX-2.TXT"), path("QEX-3.TXT"),
                                               path("QEX-4.TXT"), path("QEX-1.TXT")}));
    host::files::TextFile file;
    ASSERT_EQ(file.open(path("QEX-1.TXT")), 0);
    std::string line;
    ASSERT_EQ(file.readLine(line), 0);
    EXPECT_EQ(line, "fetched");
}
