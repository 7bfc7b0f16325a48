#pragma once
// The display as the screen layer sees a PC's: 2000 cells of display memory that
// are read and written directly, a cursor with a shape, the blink switch, the
// border colour and the facts about the adapter. Whoever presents the display
// (a terminal, a test) reads this state; nothing here draws.
#include <cstdint>

namespace host {

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_CELLS = SCREEN_COLUMNS * SCREEN_ROWS;

// Adapter classes, numbered as the screen layer's display types.
enum : uint8_t { ADAPTER_MONOHERC = 0, ADAPTER_CGA = 1, ADAPTER_MCGA = 2,
                 ADAPTER_EGA = 3, ADAPTER_VGA = 4, ADAPTER_PGC = 5 };

struct DisplayFacts {
    uint8_t mode = 3;        // 3 colour 80 columns, 7 monochrome
    uint8_t columns = 80;
    uint8_t rows = 25;
    uint8_t page = 0;
    uint8_t adapter = ADAPTER_VGA;
};

constexpr DisplayFacts COLOUR_DISPLAY{3, 80, 25, 0, ADAPTER_VGA};
constexpr DisplayFacts MONOCHROME_DISPLAY{7, 80, 25, 0, ADAPTER_MONOHERC};

namespace video {

extern Cell cells[SCREEN_CELLS];
extern uint8_t cursorColumn;   // 0-based, as the BIOS keeps it
extern uint8_t cursorRow;      // 0-based
extern uint8_t cursorStart;    // scan lines; bit 5 of the start line hides the cursor
extern uint8_t cursorEnd;
extern bool blink;             // true: attribute bit 7 blinks; false: bright backgrounds
extern uint8_t border;         // colour 0 to 15 painted around the screen
extern DisplayFacts facts;
extern uint64_t cellsWritten;  // every cell store counts, so tests can see what a change cost

// Power-on state: blank cells in light grey on black, cursor at the top left with the
// standard underline of the display, blinking on, black border.
void reset(const DisplayFacts& display = COLOUR_DISPLAY);

inline void put(int index, Cell cell) {
    if (index < 0 || index >= SCREEN_CELLS) return;
    cells[index] = cell;
    ++cellsWritten;
}

inline bool cursorHidden() { return (cursorStart & 0x20) != 0; }
// A PC draws the cursor in its cell's foreground colour: on a cell whose foreground
// and background are one colour it cannot be seen, and a frame must not show it.
inline bool cursorShowsOn(uint8_t attribute) {
    const int background = blink ? (attribute >> 4) & 0x07 : attribute >> 4;
    return (attribute & 0x0F) != background;
}

}  // namespace video
}  // namespace host
