#include "host/terminal/colours.h"

#include <algorithm>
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

// xterm's 256 colours after the first sixteen: a 6×6×6 cube on these levels, then 24
// greys from 8 in steps of 10.
constexpr std::array<uint8_t, 6> CUBE_LEVELS = {0, 95, 135, 175, 215, 255};
constexpr int CUBE_FIRST = 16, GREY_FIRST = 232, PALETTE_SIZE = 256;

constexpr Rgb paletteEntry(int entry) {
    if (entry >= GREY_FIRST) {
        const auto grey = static_cast<uint8_t>(8 + 10 * (entry - GREY_FIRST));
        return {grey, grey, grey};
    }
    const int cube = entry - CUBE_FIRST;
    return {CUBE_LEVELS[cube / 36], CUBE_LEVELS[cube / 6 % 6], CUBE_LEVELS[cube % 6]};
}

constexpr int squaredDistance(Rgb a, Rgb b) {
    const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

constexpr int nearestEntry(Rgb colour) {
    int best = CUBE_FIRST;
    for (int entry = CUBE_FIRST + 1; entry < PALETTE_SIZE; ++entry) {
        if (squaredDistance(paletteEntry(entry), colour) < squaredDistance(paletteEntry(best), colour)) best = entry;
    }
    return best;
}

// Each PC colour's entry, by PC colour number.
constexpr std::array<int, 16> PALETTE_OF_PC = [] {
    std::array<int, 16> entries{};
    for (int pc = 0; pc < 16; ++pc) entries[pc] = nearestEntry(VGA_RGB[TERMINAL_COLOUR[pc]]);
    return entries;
}();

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
    if (is(chosen, "256")) return mode = ColourMode::Palette256, true;
    if (is(chosen, "16")) return mode = ColourMode::Sixteen, true;
    if (is(chosen, "8")) return mode = ColourMode::Eight, true;
    if (is(chosen, "mono")) return mode = ColourMode::Monochrome, true;
    return false;
}

}  // namespace

int terminalColour(int pcColour) { return TERMINAL_COLOUR[pcColour & 15]; }

Rgb rgbOf(int terminalColour) { return VGA_RGB[terminalColour & 15]; }

int paletteColour(int pcColour) { return PALETTE_OF_PC[pcColour & 15]; }

Rgb paletteRgb(int entry) { return paletteEntry(std::clamp(entry, CUBE_FIRST, PALETTE_SIZE - 1)); }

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
    } else if (mode == ColourMode::Palette256) {
        look.foreground = paletteColour(foreground);
        look.background = paletteColour(background);
    } else {
        look.foreground = terminalColour(foreground);
        look.background = terminalColour(background);
    }
    return look;
}

Look borderLook(uint8_t colour, ColourMode mode) {
    if (mode == ColourMode::Monochrome) return TERMINAL_DEFAULT_LOOK;
    Look look;
    if (mode == ColourMode::Palette256) {
        look.foreground = paletteColour(LIGHT_GREY);
        look.background = paletteColour(colour);
        return look;
    }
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
    // The palette past the first sixteen is the same in nearly every terminal; those
    // sixteen are the theme's.
    if (facts.colours >= 256) return ColourMode::Palette256;
    if (facts.colours >= 16) return ColourMode::Sixteen;
    // xterm under its own default TERM=xterm is described with 8 colours, yet every
    // xterm that sets XTERM_VERSION has had the bright 16 for decades.
    const bool xterm = facts.term != nullptr && std::strncmp(facts.term, "xterm", 5) == 0;
    if (facts.colours >= 8 && xterm && set(facts.xtermVersion)) return ColourMode::Sixteen;
    if (facts.colours >= 8) return ColourMode::Eight;
    return ColourMode::Monochrome;
}

}  // namespace host::terminal
