/*
 * Turns the program's arguments into one CommandLine, then acts on it. parseCommandLine walks the
 * arguments and hands dashed ones to longOption or shortOptions; each answers with a CommandLine
 * whose action says whether to go on (Run) or to end there. Parsing touches no stream and no
 * global state, so a usage error is carried back as text in `problem`. Only actOnCommandLine
 * prints, sets OPENISSUE and OPENLINE and enters the folder; it returns an exit status, or nothing
 * when the reader is to start.
 */
#include "app/command_line.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "app/places.h"
#include "host/files.h"

#ifndef QUILLORY_VERSION
#error "the build defines QUILLORY_VERSION from the project's version"
#endif

namespace app {

// A const at namespace scope is private to its file by default; the extern declarations in the
// header are what let other files link to these two.
const char* const PROGRAM_NAME = "quillory";
const char* const PROGRAM_VERSION = QUILLORY_VERSION;

namespace {

// One row of the option table, which the long and the short lookup both read. `action` is returned
// as it stands only for an option without a value; longOption reads the value of any other as an
// --open place, so a second option with a value needs a branch there.
struct Option {
    char shortName;  // 0 for none
    std::string_view longName;
    CommandAction action;
    bool takesValue;
};

// An argument from argv holds no zero byte, so the 0 of --open matches no short letter.
constexpr Option OPTIONS[] = {
    {'h', "help", CommandAction::Help, false},
    {'V', "version", CommandAction::Version, false},
    {0, "open", CommandAction::Run, true},
};

// The help text and the message in parseOpenPlace spell this 22 out, so the three change together.
constexpr uint16_t MENU_ISSUES = 22;

// The text starts right after the opening parenthesis, since a line break there would be printed
// as an empty first line.
constexpr std::string_view HELP = R"(Usage: quillory [DIR | ARCHIVE] [--open=N[:LINE]]
       quillory -h | --help
       quillory -V | --version

A full-screen reader for the Quillory disk magazine. It reads the issues
QEX-1.TXT to QEX-22.TXT in the folder DIR, or in the current directory when no
DIR is given. An ARCHIVE (ZIP, 7z, LHA/LZH, tar, tar.gz and the like) is read
as a folder, nothing unpacked: the issues at its top or in its one top folder.

  --open=N[:LINE]  start in issue N (1 to 22), LINE at the top of its page
  -h, --help       show this text and end
  -V, --version    show the version and end

Keys, one line a screen (the manual page has them all):
  opening screen  any key or mouse button goes on
  issue menu      arrows PgUp PgDn Home End, letters, Enter, F3 find, Esc ends
  article menu    the same keys but F3; Esc goes back to the issue menu
  viewer          arrows PgUp PgDn Ctrl-PgUp Ctrl-PgDn, / F3 n N find, Esc
  messages        any key or mouse button goes on

The manual: man quillory
)";

CommandLine acting(CommandAction action) {
    CommandLine line;
    line.action = action;
    return line;
}

CommandLine usageError(std::string problem) {
    CommandLine line = acting(CommandAction::UsageError);
    line.problem = std::move(problem);
    return line;
}

// `next` is the argument after this one, for an option whose value is given apart.
CommandLine longOption(std::string_view argument, const std::string_view* next, bool& tookNext) {
    std::string_view name = argument.substr(2);
    const size_t equals = name.find('=');
    const bool hasValue = equals != std::string_view::npos;
    if (hasValue) name = name.substr(0, equals);
    const Option* found = nullptr;
    int candidates = 0;
    // An exact name wins at once, even where it also begins a longer name; otherwise each name
    // that starts with the text counts as a candidate. "--ver" finds version alone. The empty name
    // of "--=x" is kept from matching every option.
    for (const Option& option : OPTIONS) {
        if (option.longName == name) {
            found = &option;
            candidates = 1;
            break;
        }
        if (!name.empty() && option.longName.starts_with(name)) {
            found = &option;
            ++candidates;
        }
    }
    // The message shows the option as typed but without its value: "--opne=7" is reported as
    // '--opne'.
    const std::string shown = printable(argument.substr(0, 2 + name.size()));
    if (candidates == 0) return usageError("unknown option '" + shown + "'");
    if (candidates > 1) return usageError("option '" + shown + "' is ambiguous");
    const std::string full = "--" + std::string(found->longName);
    if (!found->takesValue) {
        if (hasValue) return usageError("option '" + full + "' takes no value");
        return acting(found->action);
    }
    if (!hasValue && next == nullptr) return usageError("option '" + full + "' needs a value");
    // `equals` counts from after the two dashes. In "--open=7:120" it is 4, so the value starts at
    // 2 + 4 + 1 = 7. "--open=" has an empty value, which parseOpenPlace refuses, and does not take
    // the next argument.
    const std::string_view value = hasValue ? argument.substr(2 + equals + 1) : *next;
    tookNext = !hasValue;
    // The action stays Run, which tells parseCommandLine to keep reading.
    CommandLine line;
    if (const auto problem = parseOpenPlace(value, line.openIssue, line.openLine)) {
        return usageError(*problem);
    }
    return line;
}

// Takes decimal digits only, to the end of the text: from_chars accepts no blank or plus sign, and
// no minus for an unsigned type. "7x" fails because `stop` falls short of `end`, and "70000"
// because it overflows 16 bits.
bool parseNumber(std::string_view text, uint16_t& number) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return !text.empty() && error == std::errc{} && stop == end;
}

// In a group such as "-hV" the first letter decides: it either acts or is unknown.
CommandLine shortOptions(std::string_view argument) {
    // The caller passes only arguments of two characters or more, so there is a letter here.
    const char letter = argument[1];
    for (const Option& option : OPTIONS) {
        if (option.shortName == letter) return acting(option.action);
    }
    return usageError("unknown option '-" + printable(argument.substr(1, 1)) + "'");
}

// Writes all of `text`; false when the stream could not take it (a full disk, a
// closed pipe), which the caller reports rather than claiming success.
bool writeAll(std::FILE* out, std::string_view text) {
    // fwrite may only fill the stream's buffer; a full disk can first show at the flush, so both
    // must succeed.
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

}  // namespace

std::optional<std::string> parseOpenPlace(std::string_view value, uint16_t& issue, uint16_t& line) {
    const size_t colon = value.find(':');
    // Without a colon the count is npos, and substr then gives the whole value.
    const std::string_view issueText = value.substr(0, colon);
    uint16_t number = 0;
    if (!parseNumber(issueText, number) || number < 1 || number > MENU_ISSUES) {
        return "invalid issue '" + printable(issueText) + "' for --open: the menu has issues 1 to 22";
    }
    uint16_t first = 0;
    // A colon promises a line, so "7:" is refused, while "7" leaves `first` at 0, meaning no line
    // was asked for.
    if (colon != std::string_view::npos) {
        const std::string_view lineText = value.substr(colon + 1);
        if (!parseNumber(lineText, first) || first < 1) {
            return "invalid line '" + printable(lineText) + "' for --open: a line is 1 to 65535";
        }
    }
    // Set only once both parts have passed, so a refused value leaves the caller's variables as
    // they were.
    issue = number;
    line = first;
    return std::nullopt;
}

CommandLine parseCommandLine(const std::vector<std::string_view>& arguments) {
    std::vector<std::string_view> operands;
    CommandLine place;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.starts_with("--")) {
            bool tookNext = false;
            const CommandLine option = longOption(argument, i + 1 < arguments.size() ? &arguments[i + 1] : nullptr, tookNext);
            if (option.action != CommandAction::Run) return option;
            // Both fields are replaced, so the last --open counts whole: after "--open=7:120
            // --open=9" the line is 0, not 120.
            place.openIssue = option.openIssue;
            place.openLine = option.openLine;
            if (tookNext) ++i;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            return shortOptions(argument);
        } else {
            operands.push_back(argument);
        }
    }
    // Checked after the loop, so that a --help behind two operands still gets its answer.
    if (operands.size() > 1) return usageError("extra operand '" + printable(operands[1]) + "'");
    if (!operands.empty()) place.folder = std::string(operands[0]);
    return place;
}

std::string helpText() { return std::string(HELP); }

std::string versionText() { return std::string(PROGRAM_NAME) + " " + PROGRAM_VERSION + "\n"; }

std::string printable(std::string_view name) {
    std::string shown(name);
    for (char& c : shown) {
        // Where char is signed, bytes from 0x80 up would compare as negative and turn into '?';
        // the cast keeps accented and UTF-8 names readable.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return shown;
}

std::optional<int> actOnCommandLine(int argc, const char* const argv[], std::FILE* out,
                                    std::FILE* err) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    const CommandLine line = parseCommandLine(arguments);
    switch (line.action) {
        case CommandAction::Help:
        case CommandAction::Version: {
            const std::string text =
                line.action == CommandAction::Help ? helpText() : versionText();
            // Cleared first so that an old error is not reported as the cause; if the failed write
            // sets none, the message falls back on "write error".
            errno = 0;
            if (writeAll(out, text)) return 0;
            std::fprintf(err, "%s: cannot write the %s: %s\n", PROGRAM_NAME,
                         line.action == CommandAction::Help ? "help" : "version",
                         errno != 0 ? std::strerror(errno) : "write error");
            return 1;
        }
        case CommandAction::UsageError:
            std::fprintf(err, "%s: %s\nTry '%s --help'.\n", PROGRAM_NAME, line.problem.c_str(),
                         PROGRAM_NAME);
            return 2;
        case CommandAction::Run:
            break;
    }
    OPENISSUE = line.openIssue;
    OPENLINE = line.openLine;
    if (!line.folder) return std::nullopt;
    if (const auto reason = host::files::enterFolder(*line.folder)) {
        std::fprintf(err, "%s: %s: %s\n", PROGRAM_NAME, printable(*line.folder).c_str(),
                     reason->c_str());
        return 1;
    }
    return std::nullopt;
}

}  // namespace app
