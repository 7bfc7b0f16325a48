#pragma once
// The terminal's description from the terminfo database: the few strings and facts
// the renderer uses, copied out once, so nothing else needs the database.
#include <string>

namespace host::terminal {

struct Terminfo {
    // Strings as terminfo has them, parameters unexpanded, padding marks removed.
    std::string cursorAddress;       // cup
    std::string columnAddress;       // hpa
    std::string cursorRight;         // cuf
    std::string cursorLeftOne;       // cub1
    std::string cursorHome;          // home
    std::string carriageReturn;      // cr
    std::string scrollForward;       // ind
    std::string scrollForwardMany;   // indn
    std::string scrollReverse;       // ri
    std::string scrollReverseMany;   // rin
    std::string scrollRegion;        // csr
    std::string insertLine, insertLines;  // il1, il
    std::string deleteLine, deleteLines;  // dl1, dl
    std::string clearScreen;         // clear
    std::string eraseToEnd;          // el
    std::string eraseCharacters;     // ech
    std::string resetAttributes;     // sgr0
    std::string bold, blink, reverse, underline;
    std::string setForeground, setBackground;  // setaf, setab
    std::string resetColours;        // op
    std::string cursorHidden, cursorNormal;    // civis, cnorm
    std::string cursorStyle, cursorStyleReset;  // Ss, Se
    std::string enterFullScreen, leaveFullScreen;  // smcup, rmcup
    std::string autoMarginsOff, autoMarginsOn;     // rmam, smam
    int colours = -1;
    int width = -1, height = -1;  // cols, lines
    bool directColour = false;      // RGB or Tc
    bool eraseInColour = false;     // bce: erasing fills with the background in force
    bool autoMargins = false;       // am
    bool wrapIsDeferred = false;    // xenl: the last column does not wrap at once
    bool mouseKey = false;          // kmous: the entry names a mouse report
    bool extendedMouse = false;     // XM: the entry knows how to ask for SGR reports
    bool repeatsByCsi = false;      // rep, as ANSI's REP (CSI n b): the last character again
};

// Reads the description of `type` (nullptr: $TERM). False when it is not known.
bool loadTerminfo(const char* type, Terminfo& info);

// Why the description of `type` (nullptr: $TERM) could not be loaded when it is there
// but could not be read (no descriptor free, no permission ...): "FILE: reason".
// Empty when no description of that name is found.
std::string terminfoProblem(const char* type);

// Why loadTerminfo refused `type` (nullptr: $TERM), as a user is told it: the type is
// not set, not known, or cannot place the cursor (dumb, for one).
std::string terminfoRefusal(const char* type);

// A string with its parameters put in (as terminfo's tiparm does).
std::string expand(const std::string& format, int first = 0, int second = 0);

}  // namespace host::terminal
