#pragma once
// Whether a terminal reports the mouse the way we ask (xterm's modes 1000, 1003 and
// the SGR form 1006). The console, plain VT terminals and dumb ones do not; nor do we
// ask inside GNU screen.
namespace host::terminal {

// What is known of the terminal: its type and what its terminfo entry says.
struct MouseFacts {
    const char* type = nullptr;   // $TERM; nullptr when unset
    bool mouseKey = false;        // terminfo's kmous: the entry names a mouse report
    bool extendedMouse = false;   // terminfo's XM: the entry knows how to ask for SGR reports
    bool insideGnuScreen = false; // $STY set and a screen* type
};

bool terminalHasMouse(const MouseFacts& facts);

// The facts of the terminal curses has open (its terminfo entry) and the environment.
MouseFacts mouseFactsOfThisTerminal();

}  // namespace host::terminal
