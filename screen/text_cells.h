#pragma once
// Cell access shared by the text screen's own sources. Every store goes through the
// display's put, so a cell whose number is off the screen is dropped and the stores
// can be counted; the row stride is always 80, whatever the adapter reports.
#include <cstdint>
#include <string_view>

#include "host/video.h"

namespace screen::cells {

inline int indexOf(int column, int row) { return (row - 1) * host::SCREEN_COLUMNS + (column - 1); }

inline bool onScreen(int index) { return index >= 0 && index < host::SCREEN_CELLS; }

inline void putCell(int index, uint8_t ch, uint8_t attr) { host::video::put(index, host::Cell{ch, attr}); }

// The character changes, the attribute stays.
inline void putChar(int index, uint8_t ch) {
    if (onScreen(index)) putCell(index, ch, host::video::cells[index].attr);
}

// The attribute changes, the character stays.
inline void putAttr(int index, uint8_t attr) {
    if (onScreen(index)) putCell(index, host::video::cells[index].ch, attr);
}

inline void writeText(int index, uint8_t attr, std::string_view text) {
    for (char ch : text) putCell(index++, static_cast<uint8_t>(ch), attr);
}

inline void writeChars(int index, std::string_view text) {
    for (char ch : text) putChar(index++, static_cast<uint8_t>(ch));
}

}  // namespace screen::cells
