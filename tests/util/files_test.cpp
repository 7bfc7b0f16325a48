// The existence test on a real directory: every kind of entry counts, nothing is
// opened, and a name is found whatever the case of its letters.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "util/files.h"

namespace {

class Exist : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quillory-exist-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    std::filesystem::path folder;
};

TEST_F(Exist, EveryKindOfEntryCounts) {
    std::ofstream(path("QEX-1.TXT")) << "<>\r\n";
    std::ofstream(path(".hidden")) << "";
    std::ofstream(path("unreadable")) << "x";
    ::chmod(path("unreadable").c_str(), 0);
    std::filesystem::create_directory(path("QEX-2.TXT"));
    std::filesystem::create_symlink(path("nowhere"), path("dangling"));
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);

    const struct { const char* name; bool exists; } cases[] = {
        {"QEX-1.TXT", true},
        {".hidden", true},
        {"unreadable", true},
        {"QEX-2.TXT", true},   // a directory
        {"dangling", true},    // a link that leads nowhere is still an entry
        {"fifo", true},        // found without being opened, so it cannot block
        {"QEX-3.TXT", false},
        {"nowhere", false},
    };
    for (const auto& c : cases) EXPECT_EQ(util::EXIST(path(c.name)), c.exists) << c.name;
}

// Issue files copied from a DOS disk often come in lower case. The exact name counts
// first, else any entry equal to it without regard to case.
TEST_F(Exist, CaseOfTheLettersDoesNotMatter) {
    std::ofstream(path("qex-2.txt")) << "<>\r\n";
    std::ofstream(path("Qex-3.Txt")) << "<>\r\n";
    std::filesystem::create_directory(path("qex-4.txt"));
    std::filesystem::create_symlink(path("nowhere"), path("qex-5.txt"));
    const struct { const char* name; bool exists; } cases[] = {
        {"QEX-2.TXT", true}, {"qex-2.txt", true}, {"QEX-3.TXT", true}, {"qEX-3.tXT", true},
        {"QEX-4.TXT", true},   // a directory still counts
        {"QEX-5.TXT", true},   // and a link that leads nowhere
        {"QEX-6.TXT", false},  {"QEX-2.TX", false}, {"QEX-2.TXTX", false},
        // Only the letters A to Z: no other character stands for another.
        {"QEX_2.TXT", false},
    };
    for (const auto& c : cases) EXPECT_EQ(util::EXIST(path(c.name)), c.exists) << c.name;

    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    EXPECT_TRUE(util::EXIST("QEX-2.TXT")) << "in the current directory";
    EXPECT_TRUE(util::EXIST("./QEX-3.TXT"));
    std::filesystem::current_path(home);
}

TEST_F(Exist, NamesWithAndWithoutAPath) {
    std::filesystem::create_directory(path("sub"));
    std::ofstream(path("sub/inside")) << "x";

    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    EXPECT_TRUE(util::EXIST("sub"));
    EXPECT_TRUE(util::EXIST("sub/inside"));
    EXPECT_TRUE(util::EXIST("./sub/inside"));
    EXPECT_FALSE(util::EXIST("sub/missing"));
    EXPECT_FALSE(util::EXIST("missing/inside"));
    EXPECT_FALSE(util::EXIST(""));
    std::filesystem::current_path(home);
}

}  // namespace
