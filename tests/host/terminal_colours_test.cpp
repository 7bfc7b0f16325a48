// PC attributes as a terminal shows them, in each kind of terminal; and colour pairs
// that give every combination its own number within what the terminal offers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "host/terminal/colours.h"

namespace {

using host::terminal::ColourMode;
using host::terminal::Look;

// Terminal colours (ANSI order), for reading the table.
enum { T_BLACK = 0, T_RED = 1, T_BROWN = 3, T_BLUE = 4, T_CYAN = 6, T_GREY = 7,
       T_DARKGREY = 8, T_LIGHTRED = 9, T_YELLOW = 11, T_WHITE = 15 };

// Underline, reverse and invisible are not set here, so they stay as Look initialises them. The
// colour numbers are the terminal's, not the PC's.
Look colours(int fg, int bg, bool bold = false, bool blink = false) {
    Look look;
    look.foreground = fg;
    look.background = bg;
    look.bold = bold;
    look.blink = blink;
    return look;
}

// The colours are left as Look initialises them. The table test overwrites the colours of the
// monochrome result with 7 and 0 before comparing, so these defaults have to agree with that pair.
Look mono(bool bold, bool underline, bool reverse, bool invisible = false, bool blink = false) {
    Look look;
    look.bold = bold;
    look.underline = underline;
    look.reverse = reverse;
    look.invisible = invisible;
    look.blink = blink;
    return look;
}

// Here blink is the display's setting, the one that decides what bit 7 of the attribute means;
// whether the cell itself blinks is part of expected. With blink off, 0xE1 in 16 colours is blue
// on yellow; with it on, the same byte is blue on brown, blinking.
struct Case {
    ColourMode mode;
    bool blink;
    uint8_t attribute;
    Look expected;
};

// The low four bits of an attribute are the foreground, the high four the background. Going from
// PC to terminal numbers exchanges bits 0 and 2: in 0xE1 the background 14 (1110) becomes 11
// (1011), yellow, and the foreground 1 becomes 4, blue. When blinking takes bit 7, the background
// is only 6 (0110), which becomes 3, brown. The monochrome rows also fix which look wins: 0x09 is
// underlined but not bold, and 0x7F is reversed but not bold.
const Case CASES[] = {
    // 16 colours, bright backgrounds: blue and red swap places, bit 7 is a background bit.
    {ColourMode::Sixteen, false, 0x07, colours(T_GREY, T_BLACK)},
    {ColourMode::Sixteen, false, 0x1F, colours(T_WHITE, T_BLUE)},
    {ColourMode::Sixteen, false, 0x30, colours(T_BLACK, T_CYAN)},
    {ColourMode::Sixteen, false, 0x4F, colours(T_WHITE, T_RED)},
    {ColourMode::Sixteen, false, 0xE1, colours(T_BLUE, T_YELLOW)},
    {ColourMode::Sixteen, false, 0x8C, colours(T_LIGHTRED, T_DARKGREY)},
    // 16 colours, blinking: bit 7 blinks over the dark background.
    {ColourMode::Sixteen, true, 0xE1, colours(T_BLUE, T_BROWN, false, true)},
    {ColourMode::Sixteen, true, 0x8C, colours(T_LIGHTRED, T_BLACK, false, true)},
    {ColourMode::Sixteen, true, 0x1F, colours(T_WHITE, T_BLUE)},
    // The 256-colour palette: each PC colour as its nearest entry, bit 7 as in 16 colours.
    {ColourMode::Palette256, false, 0x1F, colours(231, 19)},
    {ColourMode::Palette256, false, 0x30, colours(16, 37)},
    {ColourMode::Palette256, false, 0xE6, colours(130, 227)},
    {ColourMode::Palette256, false, 0x78, colours(240, 248)},
    {ColourMode::Palette256, true, 0xE1, colours(19, 130, false, true)},
    // 8 colours: bright foregrounds are bold, bright backgrounds fall back to dark.
    {ColourMode::Eight, false, 0x1F, colours(T_GREY, T_BLUE, true)},
    {ColourMode::Eight, false, 0xE1, colours(T_BLUE, T_BROWN)},
    {ColourMode::Eight, false, 0x08, colours(T_BLACK, T_BLACK, true)},
    {ColourMode::Eight, true, 0xE1, colours(T_BLUE, T_BROWN, false, true)},
    // Monochrome: normal, bright, underline, reverse; black on black shows nothing.
    {ColourMode::Monochrome, false, 0x07, mono(false, false, false)},
    {ColourMode::Monochrome, false, 0x0F, mono(true, false, false)},
    {ColourMode::Monochrome, false, 0x70, mono(false, false, true)},
    {ColourMode::Monochrome, false, 0x01, mono(false, true, false)},
    {ColourMode::Monochrome, false, 0x00, mono(false, false, false, true)},
    {ColourMode::Monochrome, false, 0x88, mono(false, false, false, true)},
    {ColourMode::Monochrome, false, 0x09, mono(false, true, false)},
    {ColourMode::Monochrome, false, 0x1F, mono(true, false, false)},
    {ColourMode::Monochrome, false, 0x7F, mono(false, false, true)},
    {ColourMode::Monochrome, false, 0x30, mono(false, false, false)},
    {ColourMode::Monochrome, false, 0x4E, mono(true, false, false)},
    {ColourMode::Monochrome, true, 0x87, mono(false, false, false, false, true)},
};

// The mode test compares these words instead of the modes themselves, so each mode needs a text of
// its own: two modes with the same text would pass for one another.
const char* name(ColourMode mode) {
    switch (mode) {
        case ColourMode::Direct: return "direct colour";
        case ColourMode::Palette256: return "256 colours";
        case ColourMode::Sixteen: return "16 colours";
        case ColourMode::Eight: return "8 colours";
        case ColourMode::Monochrome: return "monochrome";
    }
    // Reached by a value that has no case above; it also keeps the function from running off its
    // end without a result.
    return "?";
}

}  // namespace

namespace host::terminal {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in Look's own namespace;
// in the unnamed one it would not be picked up, and a failed comparison would not print its Looks
// in this form. Flags are named only when set.
void PrintTo(const Look& look, std::ostream* out) {
    *out << "fg " << look.foreground << " bg " << look.background << (look.bold ? " bold" : "")
         << (look.blink ? " blink" : "") << (look.reverse ? " reverse" : "")
         << (look.underline ? " underline" : "") << (look.invisible ? " invisible" : "");
}
}  // namespace host::terminal

namespace {

TEST(TerminalColours, AttributesLookAsOnThePcDisplay) {
    for (const Case& c : CASES) {
        Look got = host::terminal::lookOf(c.attribute, c.mode, c.blink);
        // Only the flags matter without colours, so whatever colour numbers lookOf gives are
        // replaced before the comparison. The comma keeps both assignments under the one if.
        if (c.mode == ColourMode::Monochrome) got.foreground = 7, got.background = 0;
        // The longest label, with "direct colour" and "off", takes 38 characters and the
        // terminating null; snprintf would cut a longer one short.
        char label[64];
        std::snprintf(label, sizeof label, "%s, blink %s, attribute %02X", name(c.mode),
                      c.blink ? "on" : "off", c.attribute);
        EXPECT_EQ(got, c.expected) << label;
    }
}

// Border colours are PC numbers: 1 becomes the terminal's 4 and 14 becomes 11. With 8 colours 14
// first loses its bright bit, leaving 6, which becomes 3, brown. In monochrome the whole Look is
// compared, not just its background.
TEST(TerminalColours, BorderIsItsColourAsABackground) {
    EXPECT_EQ(host::terminal::borderLook(1, ColourMode::Sixteen).background, T_BLUE);
    EXPECT_EQ(host::terminal::borderLook(14, ColourMode::Sixteen).background, T_YELLOW);
    EXPECT_EQ(host::terminal::borderLook(14, ColourMode::Eight).background, T_BROWN);
    EXPECT_EQ(host::terminal::borderLook(1, ColourMode::Palette256).background, 19);
    EXPECT_EQ(host::terminal::borderLook(4, ColourMode::Monochrome), host::terminal::TERMINAL_DEFAULT_LOOK);
}

// Which colours a terminal gets: NO_COLOR first, then a choice by hand, then what the
// terminal says of itself.
TEST(TerminalColours, ModeFollowsTheEnvironmentAndTheTerminal) {
    using host::terminal::ColourFacts;
    // Hides the outer Case within this test.
    struct Case {
        const char* label;
        ColourFacts facts;
        ColourMode expected;
    };
    // The baseline is a terminal of type xterm-256color with nothing chosen by hand; a row states
    // only what differs from it.
    auto facts = [](int colours, const char* colorTerm = nullptr, bool rgb = false) {
        ColourFacts f;
        f.colours = colours;
        f.colorTerm = colorTerm;
        f.directColour = rgb;
        f.term = "xterm-256color";
        return f;
    };
    // Takes the facts by value, so a row's change touches its own copy.
    auto with = [](ColourFacts f, auto change) { change(f); return f; };
    // A count between two modes falls to the lower one, as 88 does to 16. A choice by hand can
    // raise the mode as well as lower it, while an unknown word or an empty NO_COLOR counts as not
    // set. The 8-colour xterm row gets 16 only with both the type and the version reply; the two
    // rows after it each lack one.
    const Case cases[] = {
        {"256 colours", facts(256), ColourMode::Palette256},
        {"88 colours (rxvt-unicode)", facts(88), ColourMode::Sixteen},
        {"16 colours", facts(16), ColourMode::Sixteen},
        {"COLORTERM truecolor", facts(256, "truecolor"), ColourMode::Direct},
        {"COLORTERM 24bit", facts(256, "24bit"), ColourMode::Direct},
        {"COLORTERM something else", facts(256, "yes"), ColourMode::Palette256},
        {"terminfo RGB", facts(0x1000000, nullptr, true), ColourMode::Direct},
        {"8 colours", facts(8), ColourMode::Eight},
        {"no colours", facts(-1), ColourMode::Monochrome},
        {"no colours, COLORTERM truecolor", facts(-1, "truecolor"), ColourMode::Monochrome},
        {"xterm's own TERM", with(facts(8), [](ColourFacts& f) { f.term = "xterm"; f.xtermVersion = "XTerm(379)"; }),
         ColourMode::Sixteen},
        {"TERM xterm, not xterm", with(facts(8), [](ColourFacts& f) { f.term = "xterm"; }), ColourMode::Eight},
        {"linux under xterm", with(facts(8), [](ColourFacts& f) { f.term = "linux"; f.xtermVersion = "XTerm(379)"; }),
         ColourMode::Eight},
        {"GNU screen passes no direct colour",
         with(facts(256, "truecolor"), [](ColourFacts& f) { f.insideGnuScreen = true; }), ColourMode::Palette256},
        {"NO_COLOR", with(facts(256, "truecolor"), [](ColourFacts& f) { f.noColor = "1"; }), ColourMode::Monochrome},
        {"NO_COLOR empty", with(facts(256), [](ColourFacts& f) { f.noColor = ""; }), ColourMode::Palette256},
        {"by hand: direct", with(facts(256), [](ColourFacts& f) { f.chosen = "direct"; }), ColourMode::Direct},
        {"by hand: 16 on 8", with(facts(8), [](ColourFacts& f) { f.chosen = "16"; }), ColourMode::Sixteen},
        {"by hand: the theme's 16 on 256", with(facts(256), [](ColourFacts& f) { f.chosen = "16"; }), ColourMode::Sixteen},
        {"by hand: 256", with(facts(8), [](ColourFacts& f) { f.chosen = "256"; }), ColourMode::Palette256},
        {"by hand: 8", with(facts(256, "truecolor"), [](ColourFacts& f) { f.chosen = "8"; }), ColourMode::Eight},
        {"by hand: mono", with(facts(256), [](ColourFacts& f) { f.chosen = "mono"; }), ColourMode::Monochrome},
        {"by hand, unknown word", with(facts(256), [](ColourFacts& f) { f.chosen = "lots"; }), ColourMode::Palette256},
        {"NO_COLOR wins over a choice",
         with(facts(256), [](ColourFacts& f) { f.chosen = "direct"; f.noColor = "1"; }), ColourMode::Monochrome},
    };
    for (const Case& c : cases) {
        // The std::string on one side makes this compare text, not the addresses of two literals,
        // and a failure then shows the modes in words.
        EXPECT_EQ(name(host::terminal::chooseColourMode(c.facts)), std::string(name(c.expected))) << c.label;
    }
}

TEST(TerminalColours, DirectColoursAreTheVgasPalette) {
    using host::terminal::Rgb;
    using host::terminal::rgbOf;
    using host::terminal::terminalColour;
    // Indexed by PC number, so 1 is blue and 4 is red. A colour bit gives 170 and the bright bit
    // adds 85 to every channel: 12 is 170+85, 85, 85. Brown, 6, is the exception, with its green
    // halved to 85.
    const Rgb pc[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                        {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                        {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                        {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(rgbOf(terminalColour(colour)), pc[colour]) << "PC colour " << colour;
    }
}

// The palette entry of each PC colour is within 10 of the VGA's colour on every
// channel, and no nearer entry past the first sixteen exists.
TEST(TerminalColours, ThePalettesEntriesAreTheNearestToTheVgasColours) {
    using host::terminal::paletteColour;
    using host::terminal::paletteRgb;
    using host::terminal::rgbOf;
    using host::terminal::terminalColour;
    // Entries 16 to 231 are a 6x6x6 cube, numbered 16 + 36 red + 6 green + blue with steps from 0
    // to 5; 232 to 255 are greys. Brown is 16 + 36*3 + 6*1 + 0 = 130.
    const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    // The square root is left out because it would not change which entry is nearer. For brown,
    // (170, 85, 0) against (175, 95, 0) gives 25 + 100 + 0 = 125.
    auto distance = [](host::terminal::Rgb a, host::terminal::Rgb b) {
        return (a.red - b.red) * (a.red - b.red) + (a.green - b.green) * (a.green - b.green) +
               (a.blue - b.blue) * (a.blue - b.blue);
    };
    for (int colour = 0; colour < 16; ++colour) {
        const host::terminal::Rgb vga = rgbOf(terminalColour(colour));
        const host::terminal::Rgb entry = paletteRgb(paletteColour(colour));
        EXPECT_EQ(paletteColour(colour), expected[colour]) << "PC colour " << colour;
        // The limit is just reached where the VGA has 85 and the cube's closest step is 95.
        EXPECT_LE(std::abs(entry.red - vga.red), 10) << "PC colour " << colour;
        EXPECT_LE(std::abs(entry.green - vga.green), 10) << "PC colour " << colour;
        EXPECT_LE(std::abs(entry.blue - vga.blue), 10) << "PC colour " << colour;
        // Starts past the first sixteen, whose colours a terminal's theme may change. The chosen
        // entry meets itself here too, and ties are allowed, hence GE and not GT.
        for (int other = 16; other < 256; ++other) {
            EXPECT_GE(distance(paletteRgb(other), vga), distance(entry, vga)) << colour << " " << other;
        }
    }
    // The loop measures with paletteRgb itself, so these fixed values check that function on its
    // own: two from the cube and one grey, 8 + 10 * (248 - 232) = 168.
    EXPECT_EQ(paletteRgb(19), (host::terminal::Rgb{0, 0, 175}));
    EXPECT_EQ(paletteRgb(130), (host::terminal::Rgb{175, 95, 0}));
    EXPECT_EQ(paletteRgb(248), (host::terminal::Rgb{168, 168, 168}));
}

}  // namespace
