#pragma once
// How a PC text attribute looks on a terminal. A PC attribute is foreground in bits
// 0-3, background in bits 4-6, and bit 7 either blinking or a bright background; a
// terminal gives us 16 colours (xterm and its kin), 8 colours (the Linux console,
// plain "screen") or none at all. This file only decides; it draws nothing.
#include <cstdint>

namespace host::terminal {

enum class ColourMode { Sixteen, Eight, Monochrome };

struct Look {
    int foreground = 7;  // terminal colour number (ANSI order); unused in monochrome
    int background = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    bool invisible = false;  // drawn as a blank: the glyph must not show
    friend bool operator==(const Look&, const Look&) = default;
};

// A PC colour 0-15 as the terminal numbers it: the red and blue bits swap places.
int terminalColour(int pcColour);

// The look of a cell attribute. `blink` is the display's blink switch: on, bit 7
// blinks over one of the 8 dark backgrounds; off, bit 7 selects the bright ones.
Look lookOf(uint8_t attribute, ColourMode mode, bool blink);

// The look of the area around the screen painted in the border colour (0-15).
Look borderLook(uint8_t colour, ColourMode mode);

// Colour pair numbers for every foreground/background combination of the mode's
// colours. With room for all of them the pairs are 1 up, and pair 0 stays the
// terminal's own default; without (8 colours in 64 pairs, 16 in 256) pair 0 must
// serve too, and it is given light grey on black, the commonest cell there is.
struct PairPlan {
    int colours = 16;           // 16 or 8
    bool pairZeroUsed = false;  // pair 0 is light grey on black
};
PairPlan planPairs(ColourMode mode, int pairsAvailable);
int pairNumber(const PairPlan& plan, int foreground, int background);  // terminal colours

}  // namespace host::terminal
