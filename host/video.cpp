/*
 * Holds the display state that other code reads and writes directly, and resets it to power-on
 * values for a given display.
 */
#include "host/video.h"

namespace host::video {

Cell cells[SCREEN_CELLS];
uint8_t cursorColumn = 0;
uint8_t cursorRow = 0;
uint8_t cursorStart = 6;
uint8_t cursorEnd = 7;
bool blink = true;
uint8_t border = 0;
DisplayFacts facts = COLOUR_DISPLAY;
uint64_t cellsWritten = 0;

void reset(const DisplayFacts& display) {
    facts = display;
    for (Cell& cell : cells) cell = Cell{};
    cursorColumn = 0;
    cursorRow = 0;
    const bool mono = display.mode == 7;
    cursorStart = mono ? 12 : 6;
    cursorEnd = mono ? 13 : 7;
    blink = true;
    border = 0;
    cellsWritten = 0;
}

}  // namespace host::video
