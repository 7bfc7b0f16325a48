// The command line: what each form of it asks for, the messages of a usage error or a
// folder that cannot be used, and the help and version texts.
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/places.h"

namespace {

using app::CommandAction;

// One row of the table below. The fields after the message default to 0, so rows without --open
// can stop at the problem text. The arguments start after the program name.
struct ParseCase {
    std::vector<std::string_view> arguments;
    CommandAction action;
    // No value and an empty string are different answers: no argument at all gives nullopt, while
    // an argument of "" gives a folder whose name is empty.
    std::optional<std::string> folder;  // for Run
    std::string problem;                // for UsageError
    // 0 means no start place was given, which is unambiguous because issues and lines both count
    // from 1. Sixteen bits just hold the highest line accepted, 65535.
    uint16_t openIssue = 0, openLine = 0;  // for Run
};

TEST(CommandLine, EachFormAsksForWhatItSays) {
    const CommandAction RUN = CommandAction::Run, HELP = CommandAction::Help,
                        VERSION = CommandAction::Version, BAD = CommandAction::UsageError;
    const std::vector<ParseCase> cases = {
        {{}, RUN, std::nullopt, ""},
        {{"issues"}, RUN, "issues", ""},
        {{""}, RUN, "", ""},  // an empty name is a folder that does not exist, not "here"
        {{"-"}, RUN, "-", ""},
        {{"--", "-h"}, RUN, "-h", ""},
        {{"--", "--"}, RUN, "--", ""},
        {{"-h"}, HELP, {}, ""},
        {{"--help"}, HELP, {}, ""},
        {{"--he"}, HELP, {}, ""},
        {{"-V"}, VERSION, {}, ""},
        {{"--version"}, VERSION, {}, ""},
        {{"--v"}, VERSION, {}, ""},
        // options after the operand count, and the first that acts decides
        {{"issues", "--help"}, HELP, {}, ""},
        {{"-hV"}, HELP, {}, ""},
        {{"-Vh"}, VERSION, {}, ""},
        {{"-V", "--bogus"}, VERSION, {}, ""},
        {{"a", "b", "-h"}, HELP, {}, ""},
        {{"-v"}, BAD, {}, "unknown option '-v'"},
        {{"-hx"}, HELP, {}, ""},
        {{"-xh"}, BAD, {}, "unknown option '-x'"},
        {{"--bogus", "--help"}, BAD, {}, "unknown option '--bogus'"},
        {{"--helpme"}, BAD, {}, "unknown option '--helpme'"},
        {{"--help=yes"}, BAD, {}, "option '--help' takes no value"},
        {{"--ver=1"}, BAD, {}, "option '--version' takes no value"},
        {{"--=x"}, BAD, {}, "unknown option '--'"},
        {{"a", "b"}, BAD, {}, "extra operand 'b'"},
        {{"a", "--", "b"}, BAD, {}, "extra operand 'b'"},
        {{"a", "b", "c"}, BAD, {}, "extra operand 'b'"},
        {{"--", "a", "--help"}, BAD, {}, "extra operand '--help'"},
        // a name that would drive the terminal is shown with its controls as '?'
        {{"a", "\033[2J"}, BAD, {}, "extra operand '?[2J'"},
        {{"--\033x"}, BAD, {}, "unknown option '--?x'"},
        {{"-\a"}, BAD, {}, "unknown option '-?'"},
        // the start place: its value joined or apart, shortened, with the folder anywhere
        {{"--open=7"}, RUN, std::nullopt, "", 7},
        {{"--open=7:120"}, RUN, std::nullopt, "", 7, 120},
        {{"issues", "--open", "22:1"}, RUN, "issues", "", 22, 1},
        {{"--op=3:65535", "issues"}, RUN, "issues", "", 3, 65535},
        {{"--open=1", "--open=2:9"}, RUN, std::nullopt, "", 2, 9},
        {{"--open=7", "--help"}, HELP, {}, ""},
        {{"--open"}, BAD, {}, "option '--open' needs a value"},
        {{"--open="}, BAD, {}, "invalid issue '' for --open: the menu has issues 1 to 22"},
        {{"--open=0"}, BAD, {}, "invalid issue '0' for --open: the menu has issues 1 to 22"},
        {{"--open=23"}, BAD, {}, "invalid issue '23' for --open: the menu has issues 1 to 22"},
        {{"--open=-1"}, BAD, {}, "invalid issue '-1' for --open: the menu has issues 1 to 22"},
        {{"--open=+7"}, BAD, {}, "invalid issue '+7' for --open: the menu has issues 1 to 22"},
        {{"--open=7x"}, BAD, {}, "invalid issue '7x' for --open: the menu has issues 1 to 22"},
        {{"--open=99999999999"}, BAD, {}, "invalid issue '99999999999' for --open: the menu has issues 1 to 22"},
        {{"--open=7:"}, BAD, {}, "invalid line '' for --open: a line is 1 to 65535"},
        {{"--open=7:0"}, BAD, {}, "invalid line '0' for --open: a line is 1 to 65535"},
        {{"--open=7:65536"}, BAD, {}, "invalid line '65536' for --open: a line is 1 to 65535"},
        {{"--open=7:1:2"}, BAD, {}, "invalid line '1:2' for --open: a line is 1 to 65535"},
        {{"--open=7: 5"}, BAD, {}, "invalid line ' 5' for --open: a line is 1 to 65535"},
        {{"--open=\033[2J"}, BAD, {}, "invalid issue '?[2J' for --open: the menu has issues 1 to 22"},
    };
    for (const ParseCase& c : cases) {
        // The brackets make an empty argument visible: {""} is traced as " []" and {} as nothing.
        // The text goes through printable because some rows hold escape sequences that would act
        // on the terminal showing a failure.
        std::string shown;
        for (const auto argument : c.arguments) shown += " [" + app::printable(argument) + "]";
        SCOPED_TRACE("arguments:" + shown);
        const app::CommandLine line = app::parseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action);
        // The folder and the start place are compared for Run alone; the other actions promise
        // nothing about them.
        if (c.action == RUN) {
            EXPECT_EQ(line.folder, c.folder);
            EXPECT_EQ(line.openIssue, c.openIssue);
            EXPECT_EQ(line.openLine, c.openLine);
        }
        // Compared for each action, so a Run, Help or Version that carries a leftover message
        // fails too.
        EXPECT_EQ(line.problem, c.problem);
    }
}

TEST(CommandLine, PrintableKeepsLettersAndUtf8AndHidesControls) {
    // The dash and the Ü are several bytes each in UTF-8, all above 0x7F, so the filter must not
    // treat every byte outside plain ASCII as a control.
    EXPECT_EQ(app::printable("Ausgabe 3 – Übersicht"), "Ausgabe 3 – Übersicht");
    // The length 7 is given because a view built from the bare literal would end at the NUL, after
    // "a". NUL, tab, DEL and line feed each become one '?', so the text keeps its length.
    EXPECT_EQ(app::printable(std::string_view("a\0b\tc\x7f\n", 7)), "a?b?c??");
}

TEST(CommandLine, VersionIsTheNameAndADottedRelease) {
    // regex_match must cover the whole text, so the closing line feed is required and nothing may
    // follow it. The digits are left open so that a new release does not break the test.
    EXPECT_TRUE(std::regex_match(app::versionText(), std::regex("quillory [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << app::versionText();
}

TEST(CommandLine, HelpGivesTheSynopsisTheOptionsEveryScreenAndTheManual) {
    const std::string help = app::helpText();
    EXPECT_TRUE(help.starts_with("Usage: quillory [DIR | ARCHIVE] [--open=N[:LINE]]\n"));
    for (const char* piece : {"--open=N[:LINE]", "-h, --help", "-V, --version", "QEX-1.TXT", "ARCHIVE (ZIP", "opening screen",
                              "issue menu", "article menu", "viewer", "messages", "man quillory"}) {
        EXPECT_NE(help.find(piece), std::string::npos) << piece;
    }
    // fits a terminal of 80 columns, is plain text, and gives each screen's keys on
    // one line: no line continues the one above it
    std::istringstream lines(help);
    // getline drops the line feed, so the character check below can refuse every control, tabs
    // included.
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 79u) << line;
        EXPECT_FALSE(line.starts_with("        ")) << line;
        for (const char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
    }
    // getline returns the last line alike with or without its line feed, so the loop above cannot
    // notice a missing one.
    EXPECT_TRUE(help.ends_with("\n"));
}

// Runs actOnCommandLine with its streams in files; restores the current directory.
class ActOnCommandLine : public ::testing::Test {
protected:
    // The current directory is noted first because the tests change it for the whole process. The
    // process number in the folder name keeps test programs running at the same time apart.
    void SetUp() override {
        home_ = std::filesystem::current_path();
        scratch_ = std::filesystem::temp_directory_path() /
                   ("quillory-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(scratch_ / "issues");
        std::ofstream(scratch_ / "plain.txt") << "x";
    }
    // The order matters: a test may end inside the scratch folder, and removing that first would
    // leave the process in a directory that no longer exists, where the next SetUp could not read
    // its path.
    void TearDown() override {
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(scratch_);
    }

    // Returns the exit status, or nullopt when the reader should go on and start. Each call
    // replaces out_ and err_, so they describe the latest call only. The pointers in argv point
    // into arguments, which lives until the call is over. The program name has a path in front,
    // yet the messages expected below begin with plain "quillory".
    std::optional<int> act(std::vector<std::string> arguments) {
        std::vector<const char*> argv{"./build/quillory"};
        for (const auto& argument : arguments) argv.push_back(argument.c_str());
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const auto status = app::actOnCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
        out_ = contents(out);
        err_ = contents(err);
        return status;
    }

    // Reads a stream from its start and closes it, so it can be called once for each file. The
    // rewind is needed because writing left the position at the end, and a stream must be
    // repositioned between writing and reading.
    static std::string contents(std::FILE* file) {
        std::string text;
        std::rewind(file);
        // The int keeps EOF distinct from a byte of 255, which a char could confuse with it.
        for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
        std::fclose(file);
        return text;
    }

    std::filesystem::path home_, scratch_;
    std::string out_, err_;
};

TEST_F(ActOnCommandLine, HelpAndVersionGoToStandardOutputAndEndWithZero) {
    EXPECT_EQ(act({"--help"}), 0);
    EXPECT_EQ(out_, app::helpText());
    EXPECT_EQ(err_, "");
    EXPECT_EQ(act({"-V"}), 0);
    EXPECT_EQ(out_, app::versionText());
    EXPECT_EQ(err_, "");
}

TEST_F(ActOnCommandLine, AUsageErrorIsOneLineAndTheHintOnStandardErrorWithTwo) {
    EXPECT_EQ(act({"--colour"}), 2);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(err_, "quillory: unknown option '--colour'\nTry 'quillory --help'.\n");
    EXPECT_EQ(act({"a", "b"}), 2);
    EXPECT_EQ(err_, "quillory: extra operand 'b'\nTry 'quillory --help'.\n");
}

TEST_F(ActOnCommandLine, TheStartPlaceIsSetForTheReaderAndABadOneIsAUsageError) {
    EXPECT_EQ(act({"--open=7:120"}), std::nullopt);
    EXPECT_EQ(app::OPENISSUE, 7);
    EXPECT_EQ(app::OPENLINE, 120);
    EXPECT_EQ(act({"--open=30"}), 2);
    EXPECT_EQ(err_, "quillory: invalid issue '30' for --open: the menu has issues 1 to 22\nTry 'quillory --help'.\n");
    // These are globals that outlive the test, so they go back to 0, or a later test in the same
    // process would begin with a start place set.
    app::OPENISSUE = app::OPENLINE = 0;
}

TEST_F(ActOnCommandLine, AFolderThatCannotBeUsedIsNamedWithTheReasonAndEndsWithOne) {
    struct Case {
        std::string folder, expected;
    };
    const std::string missing = (scratch_ / "missing").string();
    const std::string plain = (scratch_ / "plain.txt").string();
    // A path that runs through a plain file, which the system reports as "Not a directory" and not
    // as a missing file.
    const std::string inside = (scratch_ / "plain.txt" / "x").string();
    const std::vector<Case> cases = {
        {missing, "quillory: " + missing + ": No such file or directory\n"},
        {plain, "quillory: " + plain + ": neither a folder nor an archive the reader knows\n"},
        {inside, "quillory: " + inside + ": Not a directory\n"},
        {"", "quillory: : No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(act({c.folder}), 1);
        EXPECT_EQ(err_, c.expected);
        EXPECT_EQ(out_, "");
        // A refused folder must leave the current directory untouched; this also keeps each case
        // independent of the one before.
        EXPECT_EQ(std::filesystem::current_path(), home_);
    }
}

TEST_F(ActOnCommandLine, AGoodFolderBecomesTheCurrentDirectoryAndTheReaderStarts) {
    EXPECT_EQ(act({(scratch_ / "issues").string()}), std::nullopt);
    // canonical resolves symbolic links, since the temporary folder may be reached through one
    // while the current directory is reported by its real path.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(scratch_ / "issues"));
    EXPECT_EQ(out_ + err_, "");
    // Back to the parent, so that the relative name "issues" in the next call can be found.
    std::filesystem::current_path(scratch_);
    EXPECT_EQ(act({"--", "issues"}), std::nullopt);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(scratch_ / "issues"));
    EXPECT_EQ(act({}), std::nullopt);  // no folder: stays where it is
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(scratch_ / "issues"));
}

// A folder that can be searched but not listed is taken, as it is as the current
// directory; one that cannot be searched is not.
TEST_F(ActOnCommandLine, AFolderWithoutSearchPermissionIsRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root (the end-to-end test runs as nobody)";
    // 0600 allows listing but not entering, 0000 allows neither. The folder names carry the mode
    // in decimal, so 0600 gives "locked384". The mode is set back to 0700 at the end of each round
    // so that TearDown can open and remove the folder.
    for (const mode_t mode : {0600, 0000}) {
        const auto locked = scratch_ / ("locked" + std::to_string(mode));
        std::filesystem::create_directory(locked);
        ::chmod(locked.c_str(), mode);
        EXPECT_EQ(act({locked.string()}), 1) << mode;
        EXPECT_EQ(err_, "quillory: " + locked.string() + ": Permission denied\n");
        ::chmod(locked.c_str(), 0700);
    }
}

TEST_F(ActOnCommandLine, AHelpThatCannotBeWrittenIsAnError) {
    // On Linux this device opens normally and fails each write with "No space left on device".
    // act() cannot be used here because it supplies its own temporary files.
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    std::FILE* err = std::tmpfile();
    const char* argv[] = {"quillory", "--help"};
    // The stream may hold the text in its buffer and fail only when flushed, so status 1 shows
    // that the failure was noticed before the function returned, not left to the fclose below.
    EXPECT_EQ(app::actOnCommandLine(2, argv, full, err), 1);
    std::fclose(full);
    EXPECT_EQ(contents(err), "quillory: cannot write the help: No space left on device\n");
}

}  // namespace
