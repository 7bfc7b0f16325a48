// The existence test on a real directory: every kind of entry counts, nothing is opened.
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
