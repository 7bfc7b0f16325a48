// The renderer's painter against a small terminal of our own: whatever it sends for a
// run of the reader's kind of screens, the terminal must then show exactly what was
// wanted, in every kind of terminal; and it must say it in few bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/terminal/colours.h"
#include "host/terminal/painter.h"
#include "host/terminal/terminfo.h"
#include "vt_screen.h"

namespace {

using host::terminal::ColourMode;
using host::terminal::Glyph;
using host::terminal::Look;
using host::terminal::Painter;
using host::terminal::Terminfo;

constexpr uint16_t BORDER = 256;
constexpr uint8_t PATTERN_ATTR = 0x30, TEXT_ATTR = 0x1F, FRAME_ATTR = 0x1E, TITLE_ATTR = 0x4F;
constexpr char16_t SHADE = u'\u2591', BAR = u'\u2502';

// Lines of made-up prose, 20 to 74 characters, no two alike.
std::string proseLine(int n) {
    static const char* const WORDS[] = {"modem", "sysop", "reader", "the", "of", "lantern",
                                        "hollow", "issue", "screen", "a", "night", "disk",
                                        "review", "letter", "and", "upload"};
    unsigned seed = static_cast<unsigned>(n) * 2654435761u + 7;
    std::string line = std::to_string(10000 + n).substr(1);
    const size_t length = 20 + (seed >> 5) % 55;
    while (line.size() < length) {
        seed = seed * 1103515245u + 12345u;
        line += ' ';
        line += WORDS[(seed >> 16) % 16];
    }
    line.resize(length);
    return line;
}

struct Terminal {
    const char* type;
    ColourMode mode;
};

class Picture {
public:
    Picture(int columns, int rows) : columns_(columns), rows_(rows), cells_(columns * rows) {
        fill(Glyph{u' ', BORDER});
    }
    void fill(Glyph glyph) { std::fill(cells_.begin(), cells_.end(), glyph); }
    void put(int row, int column, char16_t ch, uint16_t look) {
        cells_[static_cast<size_t>(row) * columns_ + column] = Glyph{ch, look};
    }
    void text(int row, int column, const std::string& text, uint16_t look) {
        for (size_t at = 0; at < text.size() && column + at < static_cast<size_t>(columns_); ++at) {
            put(row, column + static_cast<int>(at), static_cast<unsigned char>(text[at]), look);
        }
    }
    // The viewer: pattern, a frame, a title row and 21 lines of prose from `first`.
    void viewer(int first, int left = 0, int top = 0) {
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) put(top + row, left + column, SHADE, PATTERN_ATTR);
        }
        text(top, left + 30, " Quillory #7 ", TITLE_ATTR);
        for (int row = 2; row < 23; ++row) {
            put(top + row, left + 1, BAR, FRAME_ATTR);
            put(top + row, left + 78, BAR, FRAME_ATTR);
            std::string line = "  " + proseLine(first + row - 2);
            line.resize(76, ' ');
            text(top + row, left + 2, line, TEXT_ATTR);
        }
    }
    const Glyph* data() const { return cells_.data(); }
    const Glyph& at(int row, int column) const { return cells_[static_cast<size_t>(row) * columns_ + column]; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

private:
    int columns_, rows_;
    std::vector<Glyph> cells_;
};

std::vector<Look> looksFor(ColourMode mode, bool blink, uint8_t border) {
    std::vector<Look> looks;
    for (int attribute = 0; attribute < 256; ++attribute) {
        looks.push_back(host::terminal::lookOf(static_cast<uint8_t>(attribute), mode, blink));
    }
    looks.push_back(host::terminal::borderLook(border, mode));
    looks.push_back(host::terminal::TERMINAL_DEFAULT_LOOK);
    return looks;
}

int expectedColour(int colour, ColourMode mode) {
    if (colour == host::terminal::DEFAULT_COLOUR || mode == ColourMode::Monochrome) return vt::DEFAULT;
    if (mode != ColourMode::Direct) return colour;
    const host::terminal::Rgb rgb = host::terminal::rgbOf(colour);
    return vt::RGB | rgb.red << 16 | rgb.green << 8 | rgb.blue;
}

// Empty when the terminal shows the picture; else where and how it differs.
std::string difference(const vt::Screen& screen, const Picture& picture,
                       const std::vector<Look>& looks, ColourMode mode) {
    for (int row = 0; row < picture.rows(); ++row) {
        for (int column = 0; column < picture.columns(); ++column) {
            const Glyph& want = picture.at(row, column);
            const Look& look = looks[want.look];
            const vt::Cell& got = screen.at(row, column);
            const vt::Attributes& a = got.attributes;
            const bool blank = want.ch == u' ';
            const bool same = got.ch == static_cast<char32_t>(want.ch) &&
                              a.background == expectedColour(look.background, mode) &&
                              (blank || a.foreground == expectedColour(look.foreground, mode)) &&
                              (blank || a.bold == look.bold) && (blank || a.blink == look.blink) &&
                              a.reverse == look.reverse && a.underline == look.underline;
            if (!same) {
                return "row " + std::to_string(row) + " column " + std::to_string(column) +
                       ": wanted U+" + std::to_string(want.ch) + " look " + std::to_string(want.look) +
                       ", shown U+" + std::to_string(got.ch) + " fg " + std::to_string(a.foreground) +
                       " bg " + std::to_string(a.background);
            }
        }
    }
    return {};
}

class TerminalPainter : public ::testing::TestWithParam<Terminal> {
protected:
    void open(int columns = 80, int rows = 25, uint8_t border = 0) {
        ASSERT_TRUE(host::terminal::loadTerminfo(GetParam().type, info));
        mode = GetParam().mode;
        looks = looksFor(mode, false, border);
        painter.setTerminal(&info, mode, true);
        painter.setLooks(looks);
        painter.resize(columns, rows);
        painter.useRepeat(true);  // where the entry has REP, the model checks it too
        screen = std::make_unique<vt::Screen>(columns, rows, info.eraseInColour);
    }
    // Paints and returns the bytes, after checking the terminal shows the picture.
    std::string paint(const Picture& picture, bool clear = false) {
        std::string bytes;
        painter.paint(picture.data(), bytes, clear, BORDER);
        screen->feed(bytes);
        EXPECT_EQ(difference(*screen, picture, looks, mode), "") << GetParam().type;
        return bytes;
    }

    Terminfo info;
    ColourMode mode = ColourMode::Sixteen;
    std::vector<Look> looks;
    Painter painter;
    std::unique_ptr<vt::Screen> screen;
};

TEST_P(TerminalPainter, EveryScreenOfAReadingShowsAsWanted) {
    open();
    Picture picture(80, 25);
    picture.viewer(1);
    paint(picture, true);
    for (int first : {2, 3, 24, 45, 44, 43, 40, 1, 1000}) {  // lines, pages, back, a jump
        picture.viewer(first);
        paint(picture);
    }
    // A popup over the page, then gone again.
    for (int row = 8; row < 14; ++row) picture.text(row, 20, std::string(40, ' '), 0x4E);
    picture.text(10, 25, "Scanning the issue...", 0x4E);
    paint(picture);
    picture.viewer(1000);
    paint(picture);
    // Attributes of every kind, blanks among them.
    for (int attribute = 0; attribute < 256; ++attribute) {
        picture.put(24, attribute % 80, attribute % 3 == 0 ? u' ' : static_cast<char16_t>(u'A' + attribute % 26),
                    static_cast<uint16_t>(attribute));
        picture.put(23, (attribute * 7) % 80, u'x', static_cast<uint16_t>(255 - attribute));
    }
    paint(picture);
    picture.fill(Glyph{u' ', 0x07});
    paint(picture);
}

TEST_P(TerminalPainter, ACentredScreenKeepsItsBorder) {
    open(100, 31, 1);
    Picture picture(100, 31);
    picture.viewer(1, 10, 3);
    paint(picture, true);
    for (int first : {2, 3, 25, 24}) {
        picture.viewer(first, 10, 3);
        paint(picture);
    }
}

TEST_P(TerminalPainter, AnUnchangedPictureCostsNothing) {
    open();
    Picture picture(80, 25);
    picture.viewer(1);
    paint(picture, true);
    EXPECT_EQ(paint(picture), "");
}

TEST_P(TerminalPainter, AScrollOfOneLineIsCheap) {
    open();
    Picture picture(80, 25);
    picture.viewer(1);
    paint(picture, true);
    picture.viewer(2);
    const std::string down = paint(picture);
    picture.viewer(1);
    const std::string up = paint(picture);
    if (info.scrollRegion.empty() && info.insertLine.empty()) return;
    // The rows that moved are not written again, only the one that came in.
    for (int line = 3; line <= 21; ++line) {
        EXPECT_EQ(down.find(proseLine(line)), std::string::npos) << line;
        EXPECT_EQ(up.find(proseLine(line)), std::string::npos) << line;
    }
    EXPECT_NE(down.find(proseLine(22)), std::string::npos);
    EXPECT_NE(up.find(proseLine(1)), std::string::npos);
    // A colour costs 2 or 3 bytes in 16 colours, 8 to 10 as a palette entry, about 19
    // in direct colour.
    const size_t limit = mode == ColourMode::Direct ? 0 : mode == ColourMode::Palette256 ? 210 : 150;
    if (limit != 0) {
        EXPECT_LT(down.size(), limit) << down;
        EXPECT_LT(up.size(), limit) << up;
    }
}

// Frames made by chance from the one before (rows moved up or down by a block, runs
// of blanks, scattered cells in every look, a blink of the border): whatever the
// painter chooses, the terminal must show each as wanted.
TEST_P(TerminalPainter, FramesMadeByChanceShowAsWanted) {
    open(82, 27, 4);
    Picture picture(82, 27);
    picture.viewer(1, 1, 1);
    paint(picture, true);
    unsigned seed = 12345;
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    const uint16_t looks[] = {0x07, 0x1F, 0x1E, 0x30, 0x4F, 0x70, 0x01, 0x8C, 0xE1, 0x00, BORDER};
    for (int frame = 0; frame < 300; ++frame) {
        Picture before = picture;
        switch (next(5)) {
            case 0: {  // a block of rows moves
                const int top = static_cast<int>(next(20)), height = 2 + static_cast<int>(next(25 - top));
                const int shift = static_cast<int>(next(5)) - 2;
                for (int row = top; row < top + height && row < 27; ++row) {
                    const int from = std::clamp(row + shift, 0, 26);
                    for (int column = 0; column < 82; ++column) {
                        picture.put(row, column, before.at(from, column).ch, before.at(from, column).look);
                    }
                }
                if (next(2) == 0) picture.text(top, 3, proseLine(frame), TEXT_ATTR);
                break;
            }
            case 1: {  // a run of blanks
                const int row = static_cast<int>(next(27)), column = static_cast<int>(next(82));
                picture.text(row, column, std::string(1 + next(82), ' '), looks[next(11)]);
                break;
            }
            case 3: {  // a run of one glyph, as the menus' backdrop has
                const int row = static_cast<int>(next(27)), column = static_cast<int>(next(82));
                const uint16_t look = looks[next(11)];
                for (int at = column; at < std::min(82, column + 1 + static_cast<int>(next(40))); ++at) {
                    picture.put(row, at, next(8) == 0 ? u'x' : u'\u2591', look);
                }
                break;
            }
            case 2:  // scattered cells
                for (int n = 0; n < 12; ++n) {
                    picture.put(static_cast<int>(next(27)), static_cast<int>(next(82)),
                                next(3) == 0 ? u' ' : static_cast<char16_t>(u'a' + next(26)), looks[next(11)]);
                }
                break;
            default:
                picture.text(static_cast<int>(next(27)), static_cast<int>(next(60)), proseLine(frame), looks[next(11)]);
        }
        paint(picture);
        if (HasFailure()) FAIL() << "frame " << frame;
    }
}

// The mouse pointer stays on its cell while the text moves under it: the rows still
// move by the terminal, and only the pointer's two cells are written again.
TEST_P(TerminalPainter, APointerOverMovingTextLeavesTheScrollToTheTerminal) {
    open();
    if (info.scrollRegion.empty() && info.insertLine.empty()) return;
    Picture picture(80, 25);
    const uint16_t pointer = 0x68;
    picture.viewer(1);
    picture.put(12, 40, picture.at(12, 40).ch, pointer);
    paint(picture, true);
    picture.viewer(2);
    picture.put(12, 40, picture.at(12, 40).ch, pointer);
    const std::string down = paint(picture);
    for (int line = 3; line <= 21; ++line) EXPECT_EQ(down.find(proseLine(line)), std::string::npos) << line;
}

const Terminal TERMINALS[] = {
    {"xterm-256color", ColourMode::Sixteen}, {"xterm-256color", ColourMode::Direct},
    {"xterm-256color", ColourMode::Palette256}, {"tmux-256color", ColourMode::Palette256},
    {"tmux-256color", ColourMode::Sixteen},  {"screen-256color", ColourMode::Palette256},
    {"linux", ColourMode::Eight},            {"xterm", ColourMode::Sixteen},
    {"vt100", ColourMode::Monochrome},       {"tmux-256color", ColourMode::Monochrome},
};

std::string nameOf(const ::testing::TestParamInfo<Terminal>& info) {
    std::string name = info.param.type;
    name += info.param.mode == ColourMode::Direct       ? "_direct"
            : info.param.mode == ColourMode::Palette256 ? "_256"
            : info.param.mode == ColourMode::Sixteen    ? "_16"
            : info.param.mode == ColourMode::Eight    ? "_8"
                                                      : "_mono";
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalPainter, ::testing::ValuesIn(TERMINALS), nameOf);

// The bytes themselves, on tmux's description (no bce in its terminfo, yet tmux erases
// in colour) and on GNU screen's (which does not).
class PainterBytes : public ::testing::Test {
protected:
    void open(const char* type, ColourMode mode = ColourMode::Sixteen) {
        ASSERT_TRUE(host::terminal::loadTerminfo(type, info));
        looks = looksFor(mode, false, 0);
        painter.setTerminal(&info, mode, true);
        painter.setLooks(looks);
        painter.resize(80, 25);
    }
    std::string paint(const Picture& picture, bool clear = false) {
        std::string bytes;
        painter.paint(picture.data(), bytes, clear, BORDER);
        return bytes;
    }
    Terminfo info;
    std::vector<Look> looks;
    Painter painter;
};

// The backdrop's rows of one glyph: the glyph once and REP for the rest, where the
// terminal is known to repeat; where it is not (tmux ignores REP), every glyph.
TEST_F(PainterBytes, ARunOfOneGlyphIsRepeatedOnlyWhereTheTerminalRepeats) {
    open("xterm-256color");
    ASSERT_TRUE(info.repeatsByCsi);
    Picture picture(80, 25);
    for (int row = 0; row < 25; ++row) picture.text(row, 0, std::string(80, 'x'), 0x30);
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) picture.put(row, column, u'\u2591', 0x30);
    }
    const std::string plain = paint(picture, true);
    painter.forget();
    painter.useRepeat(true);
    const std::string repeated = paint(picture, true);
    EXPECT_NE(repeated.find("\u2591\033[79b"), std::string::npos) << "a row as one glyph and REP";
    EXPECT_EQ(plain.find("b"), std::string::npos);
    EXPECT_LT(repeated.size() * 10, plain.size());
    for (const char* type : {"tmux-256color", "screen-256color", "linux"}) {
        Terminfo other;
        ASSERT_TRUE(host::terminal::loadTerminfo(type, other));
        EXPECT_FALSE(other.repeatsByCsi) << type << ": its entry has no REP";
    }
}

TEST_F(PainterBytes, AColourInForceIsNotSentAgain) {
    open("tmux-256color");
    Picture picture(80, 25);
    picture.fill(Glyph{SHADE, PATTERN_ATTR});
    paint(picture, true);
    picture.text(3, 10, "one", TEXT_ATTR);
    picture.text(9, 50, "two", TEXT_ATTR);
    EXPECT_EQ(paint(picture), "\033[4;11H\033[97;44mone\033[10;51Htwo");
    picture.text(9, 50, "TWO", 0x1E);  // only the foreground changes
    EXPECT_EQ(paint(picture), "\033[51G\033[93mTWO");  // the cursor is on that row
}

// Bright text on the Linux console is bold: going back to dark text turns bold off
// by its own code when that is shorter than a reset and the colours again.
TEST_F(PainterBytes, AnAttributeGoesOffByTheShorterWay) {
    open("linux", ColourMode::Eight);
    Picture picture(80, 25);
    picture.fill(Glyph{SHADE, PATTERN_ATTR});
    paint(picture, true);
    picture.text(3, 10, "bright", 0x1F);
    picture.text(3, 16, "dark", 0x17);
    picture.text(3, 20, "BRIGHT", 0x1F);
    picture.text(3, 26, "black", 0x30);  // bold off and both colours: a reset is shorter
    EXPECT_EQ(paint(picture), "\033[4;11H\033[1;37;44mbright\033[22mdark\033[1mBRIGHT\033[0;30;46mblack");
}

TEST_F(PainterBytes, BlanksAreErasedWhereTheTerminalErasesInColour) {
    struct Case { const char* type; const char* expected; };
    const Case cases[] = {
        {"tmux-256color", "\033[4;11H\033[97;44m\033[60X"},
        {"xterm-256color", "\033[4;11H\033[97;44m\033[60X"},
        {"screen-256color", nullptr},  // no bce: the blanks are written
    };
    for (const Case& c : cases) {
        open(c.type);
        Picture picture(80, 25);
        picture.fill(Glyph{SHADE, PATTERN_ATTR});
        paint(picture, true);
        picture.text(3, 10, std::string(60, ' '), TEXT_ATTR);
        const std::string bytes = paint(picture);
        if (c.expected != nullptr) {
            EXPECT_EQ(bytes, c.expected) << c.type;
        } else {
            EXPECT_NE(bytes.find(std::string(60, ' ')), std::string::npos) << c.type;
        }
        // To the right edge: erase to the end of the line.
        picture.text(5, 30, std::string(50, ' '), TEXT_ATTR);
        EXPECT_EQ(paint(picture).ends_with("\033[K"), c.expected != nullptr) << c.type;
    }
}

// The 256-colour palette past its first sixteen entries: the same in every terminal.
TEST_F(PainterBytes, ThePaletteSendsThePcsColoursByTheirEntries) {
    open("tmux-256color", ColourMode::Palette256);
    Picture picture(80, 25);
    picture.fill(Glyph{SHADE, PATTERN_ATTR});
    const std::string first = paint(picture, true);
    EXPECT_NE(first.find("\033[38;5;16;48;5;37m"), std::string::npos) << first;  // black on cyan
    picture.text(0, 0, "C>", 0xE6);  // brown on bright yellow
    EXPECT_EQ(paint(picture), "\033[H\033[38;5;130;48;5;227mC>");
    picture.text(0, 2, "!", 0xE1);  // only the foreground changes: blue
    EXPECT_EQ(paint(picture), "\033[38;5;19m!");
}

TEST_F(PainterBytes, DirectColourSendsThePcsExactColours) {
    open("xterm-256color", ColourMode::Direct);
    Picture picture(80, 25);
    picture.fill(Glyph{SHADE, PATTERN_ATTR});
    const std::string first = paint(picture, true);
    EXPECT_NE(first.find("\033[38;2;0;0;0;48;2;0;170;170m"), std::string::npos) << first;
    picture.text(0, 0, "C>", 0xE6);  // brown on bright yellow
    EXPECT_EQ(paint(picture), "\033[H\033[38;2;170;85;0;48;2;255;255;85mC>");
}

}  // namespace
