/*
 * Paints the opening screen from two tables of run lengths, one for the characters and one for
 * their colours. A compile-time check proves that both tables fill the picture exactly, then each
 * is expanded into a flat array of cells. OPENINGSCREEN clears the screen, lays down the band,
 * picture, credits and prompt, tells the page about them, and waits last. The two arrays share one
 * cell index, so neither table can change shape alone.
 */
#include "app/opening.h"

#include <string>

#include "app/flow.h"
#include "app/speech.h"
#include "screen/text.h"
#include "util/strings.h"

namespace app {
namespace {

// A picture row is written as runs of equal bytes; a run of count 0 ends the row.
struct Run {
    uint8_t count;
    uint8_t byte;
};
// Its zero count makes the expansion loop write nothing, so the marker matters only to the row
// check.
constexpr Run END{0, 0};

// Adds up counts until an END, where the width must be exactly 39: the first character row passes
// as 6 + 25 + 8. A row one cell short would otherwise shift everything after it one cell to the
// left.
template <size_t N>
constexpr bool rowsAreWhole(const Run (&runs)[N]) {
    int rows = 0, width = 0;
    for (const Run& run : runs) {
        if (run.count == 0) {
            if (width != PICTURECOLUMNS) return false;
            ++rows;
            width = 0;
        } else {
            width += run.count;
        }
    }
    // A width other than 0 here means runs were left after the last END, which would overfill the
    // array.
    return rows == PICTUREROWS && width == 0;
}

// Writes without a bounds check of its own and relies on rowsAreWhole: 14 whole rows of 39 give
// exactly the 546 cells of the array.
template <size_t N>
constexpr std::array<uint8_t, PICTURECELLS> expand(const Run (&runs)[N]) {
    std::array<uint8_t, PICTURECELLS> cells{};
    size_t next = 0;
    for (const Run& run : runs) {
        for (int i = 0; i < run.count; ++i) cells[next++] = run.byte;
    }
    return cells;
}

// A monitor with a "C>" prompt and a cursor block, on a case with two disk drives.
constexpr Run CHARACTERRUNS[] = {
    {6, 0x20}, {25, 0xDC}, {8, 0x20}, END,
    {6, 0x20}, {2, 0xDB}, {18, 0xDF}, {1, 0xDD}, {4, 0xDB}, {8, 0x20}, END,
    {6, 0x20}, {2, 0xDB}, {1, 0x20}, {1, 0x43}, {1, 0x3E}, {15, 0x20}, {1, 0xDD}, {1, 0xDB},
    {1, 0xDF}, {2, 0xDB}, {8, 0x20}, END,
    {6, 0x20}, {2, 0xDB}, {18, 0x20}, {1, 0xDD}, {4, 0xDB}, {8, 0x20}, END,
    {6, 0x20}, {2, 0xDB}, {18, 0x20}, {1, 0xDD}, {4, 0xDB}, {8, 0x20}, END,
    {6, 0x20}, {2, 0xDB}, {18, 0x20}, {1, 0xDD}, {1, 0xDB}, {1, 0x6F}, {2, 0xDB}, {8, 0x20}, END,
    {6, 0x20}, {2, 0xDB}, {18, 0x20}, {1, 0xDD}, {1, 0xDB}, {1, 0x6F}, {2, 0xDB}, {8, 0x20}, END,
    {6, 0x20}, {2, 0xDB}, {18, 0xDC}, {1, 0xDD}, {1, 0xDB}, {1, 0x20}, {2, 0xDB}, {8, 0x20}, END,
    {6, 0x20}, {25, 0xDF}, {8, 0x20}, END,
    {13, 0xDB}, {25, 0xDF}, {1, 0xDB}, END,
    {13, 0xDB}, {1, 0x20}, {1, 0xCD}, {1, 0x2F}, {1, 0xCD}, {1, 0x5B}, {2, 0xC4}, {1, 0x5D},
    {3, 0xCD}, {1, 0x20}, {1, 0xB3}, {1, 0x20}, {8, 0x3D}, {1, 0x20}, {1, 0xFE}, {1, 0x20},
    {1, 0xDB}, END,
    {13, 0xDB}, {12, 0xC4}, {1, 0xB3}, {12, 0xC4}, {1, 0xDB}, END,
    {1, 0xDB}, {10, 0xDD}, {2, 0xDB}, {1, 0x20}, {1, 0xCD}, {1, 0x2F}, {1, 0xCD}, {1, 0x5B},
    {2, 0xC4}, {1, 0x5D}, {3, 0xCD}, {1, 0x20}, {1, 0xB3}, {1, 0x20}, {8, 0x3D}, {1, 0x20},
    {1, 0xFE}, {1, 0x20}, {1, 0xDB}, END,
    {13, 0xDB}, {25, 0xDC}, {1, 0xDB}, END,
};

// Background × 16 + foreground; 0x8A, the cursor block, needs bright backgrounds.
constexpr Run ATTRIBUTERUNS[] = {
    {32, 0x0F}, {7, 0x08}, END,
    {7, 0x0F}, {23, 0x07}, {2, 0x0F}, {7, 0x08}, END,
    {7, 0x0F}, {2, 0x07}, {2, 0x0A}, {1, 0x8A}, {14, 0x0F}, {2, 0x07}, {1, 0x78}, {1, 0x07},
    {2, 0x0F}, {7, 0x08}, END,
    {7, 0x0F}, {1, 0x07}, {18, 0x0F}, {4, 0x07}, {2, 0x0F}, {7, 0x08}, END,
    {7, 0x0F}, {1, 0x07}, {18, 0x0F}, {4, 0x07}, {2, 0x0F}, {7, 0x08}, END,
    {7, 0x0F}, {1, 0x07}, {18, 0x0F}, {2, 0x07}, {1, 0x70}, {1, 0x07}, {2, 0x0F}, {7, 0x08}, END,
    {7, 0x0F}, {1, 0x07}, {18, 0x0F}, {2, 0x07}, {1, 0x70}, {1, 0x07}, {2, 0x0F}, {7, 0x08}, END,
    {7, 0x0F}, {21, 0x07}, {1, 0x77}, {1, 0x07}, {2, 0x0F}, {7, 0x08}, END,
    {8, 0x0F}, {2, 0x7F}, {17, 0x0F}, {2, 0x7F}, {3, 0x0F}, {7, 0x08}, END,
    {39, 0x0F}, END,
    {2, 0x0F}, {2, 0x07}, {10, 0x0F}, {21, 0x07}, {1, 0x08}, {1, 0x04}, {1, 0x08}, {1, 0x0F}, END,
    {13, 0x0F}, {25, 0x07}, {1, 0x0F}, END,
    {14, 0x0F}, {21, 0x07}, {1, 0x08}, {1, 0x04}, {1, 0x08}, {1, 0x0F}, END,
    {39, 0x0F}, END,
};

// The tables break their runs at different places, so each must add up by itself. In the third row
// the "C" is cell 9, after 6 + 2 + 1 characters, and its colour 0x0A also starts at cell 9, after
// 7 + 2 attributes.
static_assert(rowsAreWhole(CHARACTERRUNS) && rowsAreWhole(ATTRIBUTERUNS));

constexpr const char* BANDTITLE = " Q u i l l o r y   # 22 ";
constexpr const char* READYPROMPT = " Press any key when ready ";

struct CreditLine {
    uint8_t column, row, background;
    std::string text;
};

void drawPicture() {
    size_t cell = 0;
    for (int row = PICTURETOP; row < PICTURETOP + PICTUREROWS; ++row) {
        for (int column = PICTURELEFT; column < PICTURELEFT + PICTURECOLUMNS; ++column, ++cell) {
            const char ch = static_cast<char>(PICTURECHARS[cell]);
            // FASTWRITE takes the row before the column and a whole attribute byte, while WRITEAT
            // below takes the column first and two separate colours.
            screen::FASTWRITE(std::string_view(&ch, 1), static_cast<uint8_t>(row),
                              static_cast<uint8_t>(column), PICTUREATTRS[cell]);
        }
    }
}

// The left box is 17 wide (columns 3 to 19) and the right one 18 (columns 60 to 77), just clear of
// the picture at 21 to 59. A name is centred to the width of the literals above it, so a new width
// must be changed in all three lines.
void drawCredits() {
    const CreditLine lines[] = {
        {3, 10, screen::GREEN, "   Programming   "},
        {3, 11, screen::GREEN, "       by        "},
        {3, 12, screen::GREEN, util::CENTER(PROGRAMMERNAME, 17)},
        {60, 10, screen::RED, "      Edited      "},
        {60, 11, screen::RED, "        by        "},
        {60, 12, screen::RED, util::CENTER(EDITORNAME, 18)},
    };
    for (const CreditLine& line : lines) {
        screen::WRITEAT(line.column, line.row, screen::WHITE, line.background, line.text);
    }
}

}  // namespace

// These const arrays are visible to other files only because the header declares them extern.
const std::array<uint8_t, PICTURECELLS> PICTURECHARS = expand(CHARACTERRUNS);
const std::array<uint8_t, PICTURECELLS> PICTUREATTRS = expand(ATTRIBUTERUNS);

const char* const PROGRAMMERNAME = "Dale Pruitt";
const char* const EDITORNAME = "Noreen Vasko";

void OPENINGSCREEN() {
    screen::CLRSCR();
    screen::CLEARTEXT(1, 1, 80, 3, screen::BLUE, screen::BLUE);
    screen::WRITECENTER(2, screen::YELLOW, screen::BLUE, BANDTITLE);
    drawPicture();
    drawCredits();
    screen::WRITECENTER(25, screen::BLACK, screen::YELLOW, READYPROMPT);
    // The name goes first because naming a screen resets what was told before; both calls precede
    // the wait, or the prompt would be announced only after it was answered.
    tellScreenName("Quillory");
    tellMessage(READYPROMPT);
    continueWait();
}

}  // namespace app
