#pragma once
// The command line: `quillory [DIR] [--open=N[:LINE]]`, -h/--help, -V/--version. Everything here runs
// before the terminal is taken over and writes only to the streams it is given.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The name in every message, whatever name the program was started by.
extern const char* const PROGRAM_NAME;
// The release, from the build.
extern const char* const PROGRAM_VERSION;

enum class CommandAction { Run, Help, Version, UsageError };

struct CommandLine {
    CommandAction action = CommandAction::Run;
    std::optional<std::string> folder;  // the DIR or ARCHIVE operand; none for the current directory
    uint16_t openIssue = 0;             // --open: the issue to start in, 0 for the issue menu
    uint16_t openLine = 0;              // and the line at the top of its page, 0 for none
    std::string problem;                // for a usage error: what was wrong, one line without the name
};

// Options in the order given, as getopt_long would take them: they may come after the
// operand, "--" ends them, short ones group ("-hV"), a long one may be shortened while
// it stays unambiguous, and "-" alone is an operand. The first of --help, --version or
// a bad option decides; a second operand is a usage error unless one of those came.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments);

// The usage text for --help and the line for --version, each ending in a newline.
std::string helpText();
std::string versionText();

// A name from the command line made safe to print: control characters become '?', so
// an argument cannot drive the terminal that shows the message.
std::string printable(std::string_view name);

// The value of --open: "N" or "N:LINE", N an issue of the menu (1 to 22), LINE a
// line from 1. Returns the problem, for a usage error, when it is not.
std::optional<std::string> parseOpenPlace(std::string_view value, uint16_t& issue, uint16_t& line);

// Acts on the command line: prints the help or the version, or reports a usage error
// (exit status 2) or a folder or archive that cannot be used (1). Returns nothing when
// the reader is to start, with the issues' folder entered and the start place set.
std::optional<int> actOnCommandLine(int argc, const char* const argv[], std::FILE* out,
                                    std::FILE* err);

}  // namespace app
