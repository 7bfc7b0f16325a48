#include "host/terminal/mouse_terminals.h"

#include <cstdlib>
#include <string_view>
#include <term.h>

namespace host::terminal {
namespace {

// Terminal types, by the start of their name, known to report the mouse, whatever
// their terminfo entry says (many entries do not name the mouse at all).
constexpr std::string_view MOUSE_TERMINALS[] = {
    "xterm", "tmux", "screen", "rxvt", "alacritty", "kitty", "foot", "wezterm",
    "st-", "vte", "gnome", "konsole", "putty", "mintty", "iterm", "contour",
};

// Consoles whose entries name a mouse key for a mouse daemon of their own: they send
// no reports when asked in the xterm way.
constexpr std::string_view CONSOLES[] = {"linux", "hurd", "bterm", "teken", "cons"};

bool startsWithAny(std::string_view type, const auto& prefixes) {
    for (std::string_view prefix : prefixes) {
        if (type.starts_with(prefix)) return true;
    }
    return false;
}

bool hasString(const char* capability) {
    const char* value = tigetstr(capability);
    return value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != '\0';
}

}  // namespace

bool terminalHasMouse(const MouseFacts& facts) {
    // GNU screen (4.x) holds back a lone Esc while mouse reporting is on, until the
    // next key comes: there the keyboard must do without the mouse.
    if (facts.insideGnuScreen || facts.type == nullptr) return false;
    const std::string_view type(facts.type);
    if (type == "st" || startsWithAny(type, MOUSE_TERMINALS)) return true;
    if (startsWithAny(type, CONSOLES)) return false;
    return facts.extendedMouse || facts.mouseKey;
}

MouseFacts mouseFactsOfThisTerminal() {
    MouseFacts facts;
    facts.type = std::getenv("TERM");
    facts.mouseKey = hasString("kmous");
    facts.extendedMouse = hasString("XM");
    facts.insideGnuScreen = std::getenv("STY") != nullptr && facts.type != nullptr &&
                            std::string_view(facts.type).starts_with("screen");
    return facts;
}

}  // namespace host::terminal
