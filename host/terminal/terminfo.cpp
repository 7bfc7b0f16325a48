// The one file that includes the terminfo header.
#include "host/terminal/terminfo.h"

#include <curses.h>
#include <term.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace host::terminal {
namespace {

// tigetstr has two ways of saying no: a null pointer for a string the entry lacks, and (char*)-1
// for a name that is no string capability. Both must be caught before the pointer is read.
bool present(const char* value) {
    return value != nullptr && value != reinterpret_cast<char*>(-1);
}

// Padding marks ($<5>) are delays for terminals of the 1970s; none we draw on wants them.
std::string text(const char* name) {
    const char* value = tigetstr(name);
    if (!present(value)) return {};
    std::string result(value);
    // Each turn cuts one mark, so "\033[H$<5>" becomes "\033[H". An unclosed "$<" ends the loop
    // and stays in the text.
    for (size_t at; (at = result.find("$<")) != std::string::npos;) {
        const size_t end = result.find('>', at);
        if (end == std::string::npos) break;
        result.erase(at, end - at + 1);
    }
    return result;
}

// tigetflag gives 0 for an absent flag and -1 for a name that is no boolean, so testing for
// non-zero would take the second for true.
bool flag(const char* name) { return tigetflag(name) > 0; }

// tigetnum's -1 (absent) and -2 (not a number) both come out as -1, the value Terminfo's numbers
// start with.
int number(const char* name) {
    const int value = tigetnum(name);
    return value >= 0 ? value : -1;
}

// tmux erases in the background colour and knows erase-character, although its
// terminfo entries, which it shares with GNU screen's, say neither.
bool isTmux(const char* type) {
    return type != nullptr && std::string_view(type).starts_with("tmux");
}

}  // namespace

namespace {

// A name as it may be shown on a terminal: its control bytes as '?'.
std::string shown(const char* name) {
    std::string text(name);
    for (char& c : text) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8, are not negative and caught by the
        // test below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return text;
}

}  // namespace

// Meant for a type loadTerminfo has just refused: it doesn't check that there was a refusal, and a
// good type would get a reason too. The causes are tried from the most exact to the least: loaded
// but without cup, a file found but not usable, then simply not known.
std::string terminfoRefusal(const char* type) {
    if (type == nullptr) type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') return "TERM is not set, so the terminal is not known";
    const std::string name = "the terminal type '" + shown(type) + "'";
    int error = 0;
    if (setupterm(type, -1, &error) == OK && !present(tigetstr("cup"))) return name + " cannot place the cursor";
    const std::string problem = terminfoProblem(type);
    if (!problem.empty()) return name + " cannot be read: " + problem;
    return name + " is not known";
}

bool loadTerminfo(const char* type, Terminfo& info) {
    if (type == nullptr) type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') return false;
    int error = 0;
    // With a place given for the error, setupterm returns its failure; with a null pointer there
    // it would print a message and end the program.
    if (setupterm(type, -1, &error) != OK) return false;
    info.cursorAddress = text("cup");
    if (info.cursorAddress.empty()) return false;  // a terminal we cannot draw on
    info.columnAddress = text("hpa");
    info.cursorRight = text("cuf");
    info.cursorLeftOne = text("cub1");
    info.cursorHome = text("home");
    info.carriageReturn = text("cr");
    info.scrollForward = text("ind");
    info.scrollForwardMany = text("indn");
    info.scrollReverse = text("ri");
    info.scrollReverseMany = text("rin");
    info.scrollRegion = text("csr");
    info.insertLine = text("il1");
    info.insertLines = text("il");
    info.deleteLine = text("dl1");
    info.deleteLines = text("dl");
    info.clearScreen = text("clear");
    info.eraseToEnd = text("el");
    info.eraseCharacters = text("ech");
    info.resetAttributes = text("sgr0");
    info.bold = text("bold");
    info.blink = text("blink");
    info.reverse = text("rev");
    info.underline = text("smul");
    info.setForeground = text("setaf");
    info.setBackground = text("setab");
    info.resetColours = text("op");
    info.cursorHidden = text("civis");
    info.cursorNormal = text("cnorm");
    info.cursorStyle = text("Ss");
    info.cursorStyleReset = text("Se");
    info.enterFullScreen = text("smcup");
    info.leaveFullScreen = text("rmcup");
    info.autoMarginsOff = text("rmam");
    info.autoMarginsOn = text("smam");
    info.colours = number("colors");
    info.width = number("cols");
    info.height = number("lines");
    // RGB may stand in an entry as a flag, a number or a string, and each lookup answers only for
    // its own kind, so all three are asked.
    info.directColour = flag("RGB") || flag("Tc") || present(tigetstr("RGB")) || number("RGB") > 0;
    info.eraseInColour = flag("bce");
    info.autoMargins = flag("am");
    info.wrapIsDeferred = flag("xenl");
    info.mouseKey = !text("kmous").empty();
    info.extendedMouse = !text("XM").empty();
    // Only REP itself can repeat a character of several bytes: terminfo's rep puts
    // its character in as one byte.
    const std::string repeat = text("rep");
    // A rep such as "%p1%c\033[%p2%{1}%-%db" passes: it holds "\033[" and ends in 'b'. One that
    // repeats by another sequence does not.
    info.repeatsByCsi = repeat.find("\033[") != std::string::npos && !repeat.empty() && repeat.back() == 'b';
    if (isTmux(type)) {
        info.eraseInColour = true;
        // Filled in only where the entry has none; expand() with 5 makes it "\033[5X".
        if (info.eraseCharacters.empty()) info.eraseCharacters = "\033[%p1%dX";
    }
    // Freed only now: the lookups above read from this entry, and text() has copied each string
    // out of it.
    del_curterm(cur_term);
    return true;
}

namespace {

// Where the terminfo library looks, in its order: $TERMINFO, ~/.terminfo,
// $TERMINFO_DIRS (an empty part standing for the system's folders), the system's.
std::vector<std::string> terminfoFolders() {
    const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
    std::vector<std::string> folders;
    if (const char* own = std::getenv("TERMINFO"); own != nullptr && *own != '\0') folders.push_back(own);
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        folders.push_back(std::string(home) + "/.terminfo");
    }
    const char* list = std::getenv("TERMINFO_DIRS");
    // An unset list is taken as an empty one, whose single empty part brings in the system's
    // folders once.
    if (list == nullptr) list = "";
    std::string_view rest(list);
    // "/a::/b" gives /a, the three system folders, then /b. The exit test comes after the part is
    // used, so the last part, which no colon follows, is not lost.
    for (;;) {
        const size_t colon = rest.find(':');
        const std::string_view part = rest.substr(0, colon);
        if (part.empty()) {
            folders.insert(folders.end(), system.begin(), system.end());
        } else {
            folders.emplace_back(part);
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return folders;
}

}  // namespace

// Call it only after loading has failed: it looks for the file and tries to open it, but never
// parses it, so a sound description would be reported as unusable as well. The first file found
// decides.
std::string terminfoProblem(const char* type) {
    if (type == nullptr) type = std::getenv("TERM");
    if (type == nullptr || *type == '\0' || std::strchr(type, '/') != nullptr) return {};
    char hex[3];
    // Some databases name the folder by the first letter, others by its hex code: xterm is x/xterm
    // or 78/xterm. The cast keeps a byte above 0x7F from being sign-extended past two digits.
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(type[0]));
    for (const std::string& folder : terminfoFolders()) {
        for (const std::string& letter : {std::string(1, type[0]), std::string(hex)}) {
            const std::string path = folder + "/" + letter + "/" + type;
            struct stat info;
            // stat needs neither a free descriptor nor read permission on the file, so a file that
            // is there but cannot be opened gets as far as the open below, which gives the reason.
            if (::stat(path.c_str(), &info) != 0) continue;
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return path + ": " + std::strerror(errno);
            ::close(fd);
            return path + ": not a description the terminfo library can use";
        }
    }
    return {};
}

std::string expand(const std::string& format, int first, int second) {
    if (format.empty()) return {};
    // tiparm's result lies in a buffer of the library's that a later call reuses, hence the copy
    // returned. A format that uses one parameter ignores the second.
    const char* result = tiparm(format.c_str(), first, second);
    return result != nullptr ? std::string(result) : std::string();
}

}  // namespace host::terminal
