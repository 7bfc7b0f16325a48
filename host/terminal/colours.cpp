#include "host/terminal/colours.h"

#include <array>
#include <cstring>
#include <string_view>

namespace host::terminal {
namespace {

// PC colour order is blue-green-red from bit 0; a terminal's is red-green-blue.
constexpr std::array<int, 16> TERMINAL_COLOUR = {0, 4, 2, 6, 1, 5, 3, 7,
                                                 8, 12, 10, 14, 9, 13, 11, 15};
// The VGA's sixteen text colours, in terminal order: dark ones at two thirds,
// bright ones with a third added, and the dark yellow turned brown.
constexpr std::array<Rgb, 16> VGA_RGB = {{
    {0, 0, 0},       {170, 0, 0},     {0, 170, 0},     {170, 85, 0},
    {0, 0, 170},     {170, 0, 170},   {0, 170, 170},   {170, 170, 170},
    {85, 85, 85},    {255, 85, 85},   {85, 255, 85},   {255, 255, 85},
    {85, 85, 255},   {255, 85, 255},  {85, 255, 255},  {255, 255, 255},
}};
constexpr int LIGHT_GREY = 7;

// A monochrome adapter knows only normal (07), bright (0F), reverse (70) and
// underline (01); every other attribute shows as the nearest of these, and the
// black-on-black family shows nothing at all.
Look monochromeLook(uint8_t attribute, bool blink) {
    Look look = TERMINAL_DEFAULT_LOOK;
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

bool set(const char* value) { return value != nullptr && *value != '\0'; }

bool is(const char* value, std::string_view expected) {
    return value != nullptr && std::string_view(value) == expected;
}

// A choice made by hand: QUILLORY_COLORS, when it names a mode.
bool chosenMode(const char* chosen, ColourMode& mode) {
    if (is(chosen, "direct")) return mode = ColourMode::Direct, true;
    if (is(chosen, "16")) return mode = ColourMode::Sixteen, true;
    if (is(chosen, "8")) return mode = ColourMode::Eight, true;
    if (is(chosen, "mono")) return mode = ColourMode::Monochrome, true;
    return false;
}

}  // namespace

int terminalColour(int pcColour) { return TERMINAL_COLOUR[pcColour & 15]; }

Rgb rgbOf(int terminalColour) { return VGA_RGB[terminalColour & 15]; }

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
    if (mode == ColourMode::Monochrome) return TERMINAL_DEFAULT_LOOK;
    Look look;
    look.foreground = terminalColour(LIGHT_GREY);
    look.background = terminalColour(mode == ColourMode::Eight ? colour & 7 : colour & 15);
    return look;
}

ColourMode chooseColourMode(const ColourFacts& facts) {
    if (set(facts.noColor)) return ColourMode::Monochrome;
    ColourMode mode;
    if (chosenMode(facts.chosen, mode)) return mode;
    const bool colourTermDirect = is(facts.colorTerm, "truecolor") || is(facts.colorTerm, "24bit");
    if (facts.colours >= 8 && !facts.insideGnuScreen && (colourTermDirect || facts.directColour)) {
        return ColourMode::Direct;
    }
    if (facts.colours >= 16) return ColourMode::Sixteen;
    // xterm under its own default TERM=xterm is described with 8 colours, yet every
    // xterm that sets XTERM_VERSION has had the bright 16 for decades.
    const bool xterm = facts.term != nullptr && std::strncmp(facts.term, "xterm", 5) == 0;
    if (facts.colours >= 8 && xterm && set(facts.xtermVersion)) return ColourMode::Sixteen;
    if (facts.colours >= 8) return ColourMode::Eight;
    return ColourMode::Monochrome;
}

}  // namespace host::terminal
