#include "host/terminal/mouse_terminals.h"

#include <cstdlib>
#include <string_view>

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

bool insideGnuScreen() {
    const char* type = std::getenv("TERM");
    return std::getenv("STY") != nullptr && type != nullptr &&
           std::string_view(type).starts_with("screen");
}

MouseFacts mouseFactsOf(const Terminfo& entry) {
    MouseFacts facts;
    facts.type = std::getenv("TERM");
    facts.mouseKey = entry.mouseKey;
    facts.extendedMouse = entry.extendedMouse;
    facts.insideGnuScreen = insideGnuScreen();
    return facts;
}

}  // namespace host::terminal
