#include "host/terminal/mouse_terminals.h"

#include <string_view>

namespace host::terminal {
namespace {

// Terminal types, by the start of their name, that report the mouse. Terminfo cannot
// tell: the Linux console's entry names a mouse key although it sends no reports.
constexpr std::string_view MOUSE_TERMINALS[] = {
    "xterm", "tmux", "screen", "rxvt", "alacritty", "kitty", "foot", "wezterm",
    "st-", "vte", "gnome", "konsole", "putty", "mintty", "iterm", "contour",
};

}  // namespace

bool terminalHasMouse(const char* terminalType) {
    if (terminalType == nullptr) return false;
    const std::string_view type(terminalType);
    if (type == "st") return true;
    for (std::string_view prefix : MOUSE_TERMINALS) {
        if (type.starts_with(prefix)) return true;
    }
    return false;
}

}  // namespace host::terminal
