// A program that exercises the terminal host and nothing else: the background
// pattern of the reader (character 176, black on cyan), a status line with what
// arrived, on row 3 a sample in blue on bright yellow (attribute E1, which blinks
// when blinking is on), and on rows 5 to 8 every byte from 00 to FF in turn.
// Keys: Esc ends with 0, 'r' with a run-time error, 'b' by the break exit, 'c' steps
// the cursor through hidden, underline and block, 'k' toggles blinking, 'a' shows
// every attribute on rows 10 to 25 (an x in attribute 16 × (row − 10) + column − 1, in
// columns 1 to 16).
#include <atomic>
#include <cstdio>
#include <cstring>

#include "host/keyboard.h"
#include "host/machine.h"
#include "host/mouse.h"
#include "host/terminal/terminal_host.h"
#include "host/video.h"

namespace {

constexpr uint8_t PATTERN = 176;
constexpr uint8_t PATTERN_ATTR = 0x30;
constexpr uint8_t STATUS_ATTR = 0x1F;
constexpr uint8_t SAMPLE_ATTR = 0xE1;

std::atomic<int> breaks{0};

void onBreak() { breaks.fetch_add(1); }

void write(int column, int row, const char* text, uint8_t attr) {
    for (int at = 0; text[at] != '\0'; ++at) {
        host::video::put(row * host::SCREEN_COLUMNS + column + at,
                         host::Cell{static_cast<uint8_t>(text[at]), attr});
    }
}

void fillPattern() {
    for (int cell = 0; cell < host::SCREEN_CELLS; ++cell) {
        host::video::put(cell, host::Cell{PATTERN, PATTERN_ATTR});
    }
}

void showStatus(uint16_t lastKey, int keys) {
    int x = 0, y = 0;
    uint16_t buttons = 0;
    host::mouse::state(x, y, buttons);
    char line[160];
    std::snprintf(line, sizeof line,
                  " key=%04X n=%d breaks=%d mode=%d mouse=%s buttons=%u cell=%d,%d ", lastKey,
                  keys, breaks.load(), host::video::facts.mode,
                  host::mouse::present() ? "yes" : "no", buttons,
                  x / host::mouse::PIXELS_PER_CELL + 1, y / host::mouse::PIXELS_PER_CELL + 1);
    line[host::SCREEN_COLUMNS] = '\0';  // one row at most
    write(0, 0, line, STATUS_ATTR);
}

void showAttributes() {
    for (int attribute = 0; attribute < 256; ++attribute) {
        host::video::put((9 + attribute / 16) * host::SCREEN_COLUMNS + attribute % 16,
                         host::Cell{static_cast<uint8_t>('x'), static_cast<uint8_t>(attribute)});
    }
}

void stepCursor() {
    using namespace host::video;
    cursorColumn = 4;
    cursorRow = 2;
    if (cursorHidden()) {
        cursorStart = 6, cursorEnd = 7;
    } else if (cursorStart == 6) {
        cursorStart = 0, cursorEnd = 7;
    } else {
        cursorStart = 0x20, cursorEnd = 0;
    }
}

int probe() {
    host::setBreakHandler(onBreak);
    host::video::blink = false;
    host::video::border = 1;
    host::video::cursorStart = 0x20;
    fillPattern();
    write(0, 2, "BLNK", SAMPLE_ATTR);
    for (int byte = 0; byte < 256; ++byte) {
        host::video::put(4 * host::SCREEN_COLUMNS + byte,
                         host::Cell{static_cast<uint8_t>(byte), 0x07});
    }
    if (host::mouse::resetDriver()) host::mouse::show();
    uint16_t lastKey = 0;
    int keys = 0;
    for (;;) {
        showStatus(lastKey, keys);
        host::idle();
        while (host::keyboard::waiting()) {
            lastKey = host::keyboard::take();
            ++keys;
            switch (lastKey & 0xFF) {
                case 0x1B: if (lastKey == 0x011B) return 0; break;
                case 'r': host::runtimeError(5, "probe"); break;
                case 'b': host::exitProgram(255); break;
                case 'c': stepCursor(); break;
                case 'k': host::video::blink = !host::video::blink; break;
                case 'a': showAttributes(); break;
                default: break;
            }
        }
    }
}

}  // namespace

int main() { return host::terminal::run(probe); }
