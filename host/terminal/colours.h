#pragma once
// How a PC text attribute looks on a terminal. A PC attribute is foreground in bits
// 0-3, background in bits 4-6, and bit 7 either blinking or a bright background; a
// terminal gives us the PC's colours exactly (direct colour), their nearest in the
// fixed 256-colour palette (xterm-256color, tmux, screen-256color), 16 colours whose
// look is the theme's, 8 colours (the Linux console, plain "screen") or none at all.
// This file only decides; it draws nothing.
#include <cstdint>

namespace host::terminal {

enum class ColourMode { Direct, Palette256, Sixteen, Eight, Monochrome };

constexpr int DEFAULT_COLOUR = -1;  // the terminal's own foreground or background

struct Look {
    int foreground = 7;  // terminal colour number (ANSI order, 0-255); unused in monochrome
    int background = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    bool invisible = false;  // drawn as a blank: the glyph must not show
    friend bool operator==(const Look&, const Look&) = default;
};

// The terminal's own colours and no attributes: what a reset leaves in force.
constexpr Look TERMINAL_DEFAULT_LOOK{DEFAULT_COLOUR, DEFAULT_COLOUR};

// A PC colour 0-15 as the terminal numbers it: the red and blue bits swap places.
int terminalColour(int pcColour);

struct Rgb {
    uint8_t red, green, blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// The colour a PC's VGA shows for terminal colour 0-15 (ANSI order).
Rgb rgbOf(int terminalColour);

// The entry of the 256-colour palette's cube (16-231) or grey ramp (232-255) nearest
// to a PC colour 0-15; its first sixteen entries are left alone, as themes change them.
int paletteColour(int pcColour);
// The colour of a palette entry 16-255, as xterm defines it.
Rgb paletteRgb(int entry);

// The look of a cell attribute. `blink` is the display's blink switch: on, bit 7
// blinks over one of the 8 dark backgrounds; off, bit 7 selects the bright ones.
Look lookOf(uint8_t attribute, ColourMode mode, bool blink);

// The look of the area around the screen painted in the border colour (0-15).
Look borderLook(uint8_t colour, ColourMode mode);

// What decides the colour mode: the environment and the terminal's description.
struct ColourFacts {
    const char* noColor = nullptr;       // $NO_COLOR
    const char* chosen = nullptr;        // $QUILLORY_COLORS: direct, 256, 16, 8 or mono
    const char* colorTerm = nullptr;     // $COLORTERM
    const char* term = nullptr;          // $TERM
    const char* xtermVersion = nullptr;  // $XTERM_VERSION, set by xterm itself
    bool insideGnuScreen = false;        // which passes no direct colour on
    int colours = -1;                    // terminfo's colors (-1: none)
    bool directColour = false;           // terminfo's RGB or Tc
};
ColourMode chooseColourMode(const ColourFacts& facts);

}  // namespace host::terminal
