#include "host/terminal/colours.h"

#include <array>

namespace host::terminal {
namespace {

// PC colour order is blue-green-red from bit 0; a terminal's is red-green-blue.
constexpr std::array<int, 16> TERMINAL_COLOUR = {0, 4, 2, 6, 1, 5, 3, 7,
                                                 8, 12, 10, 14, 9, 13, 11, 15};
constexpr int LIGHT_GREY = 7;
constexpr int BLACK = 0;

// A monochrome adapter knows only normal (07), bright (0F), reverse (70) and
// underline (01); every other attribute shows as the nearest of these, and the
// black-on-black family shows nothing at all.
Look monochromeLook(uint8_t attribute, bool blink) {
    Look look;
    look.blink = blink && (attribute & 0x80) != 0;
    if ((attribute & 0x77) == 0x00) {
        look.invisible = true;
    } else if ((attribute & 0x70) == 0x70) {
        look.reverse = true;
    } else if ((attribute & 0x07) == 0x01) {
        look.underline = true;
    } else if ((attribute & 0x08) != 0) {
        look.bold = true;
    }
    return look;
}

}  // namespace

int terminalColour(int pcColour) { return TERMINAL_COLOUR[pcColour & 15]; }

Look lookOf(uint8_t attribute, ColourMode mode, bool blink) {
    if (mode == ColourMode::Monochrome) return monochromeLook(attribute, blink);
    const int foreground = attribute & 0x0F;
    int background = blink ? (attribute >> 4) & 0x07 : (attribute >> 4) & 0x0F;
    Look look;
    look.blink = blink && (attribute & 0x80) != 0;
    if (mode == ColourMode::Eight) {
        // Bright foregrounds are the bold ones there; bright backgrounds do not exist.
        look.bold = foreground >= 8;
        look.foreground = terminalColour(foreground & 7);
        look.background = terminalColour(background & 7);
    } else {
        look.foreground = terminalColour(foreground);
        look.background = terminalColour(background);
    }
    return look;
}

Look borderLook(uint8_t colour, ColourMode mode) {
    Look look;
    if (mode == ColourMode::Monochrome) return look;
    look.foreground = terminalColour(LIGHT_GREY);
    look.background = terminalColour(mode == ColourMode::Eight ? colour & 7 : colour & 15);
    return look;
}

PairPlan planPairs(ColourMode mode, int pairsAvailable) {
    PairPlan plan;
    plan.colours = mode == ColourMode::Sixteen ? 16 : 8;
    plan.pairZeroUsed = pairsAvailable <= plan.colours * plan.colours;
    return plan;
}

int pairNumber(const PairPlan& plan, int foreground, int background) {
    const int index = foreground * plan.colours + background;
    if (!plan.pairZeroUsed) return index + 1;
    // Light grey on black takes pair 0, and black on black the number it leaves free.
    const int greyOnBlack = LIGHT_GREY * plan.colours + BLACK;
    if (index == greyOnBlack) return 0;
    if (index == 0) return greyOnBlack;
    return index;
}

}  // namespace host::terminal
