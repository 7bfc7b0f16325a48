#pragma once
// Whether a terminal reports the mouse the way we ask (xterm's modes 1000, 1003 and
// the SGR form 1006). The console, plain VT terminals and dumb ones do not; nor do we
// ask inside GNU screen.
#include "host/terminal/terminfo.h"

namespace host::terminal {

// What is known of the terminal: its type and what its terminfo entry says.
struct MouseFacts {
    const char* type = nullptr;   // $TERM; nullptr when unset
    bool mouseKey = false;        // terminfo's kmous: the entry names a mouse report
    bool extendedMouse = false;   // terminfo's XM: the entry knows how to ask for SGR reports
    bool insideGnuScreen = false; // $STY set and a screen* type
};

bool terminalHasMouse(const MouseFacts& facts);

// $STY set and a screen* type: the reader runs inside GNU screen.
bool insideGnuScreen();

// The facts of this terminal: its terminfo entry, as read, and the environment.
MouseFacts mouseFactsOf(const Terminfo& entry);

}  // namespace host::terminal
