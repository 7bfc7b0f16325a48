#pragma once
// Popups: boxes drawn over the screen that save the cells they cover and the cursor,
// and give them back when removed, newest first.
#include <cstdint>

namespace screen {

struct WINDOWIMAGE {
    uint8_t* SCREENPTR;
    uint8_t COORD[4];  // left, top, right, bottom
    uint8_t CURSORX, CURSORY;
    uint8_t SCANTOP, SCANBOT;
};

constexpr int MAX_WINDOWS = 10;

extern WINDOWIMAGE* WIN[MAX_WINDOWS + 1];  // 1-based
extern uint8_t WINDOWCOUNTER;
extern int W_ERROR;

// A popup is drawn even when it cannot be kept (no room on the stack or the heap); the
// answer says whether it went on the stack, so that only a popup that did is removed
// again and a removal never takes away somebody else's.
bool MKWIN(int left, int top, int right, int bottom, uint8_t foreground, uint8_t background, int style);
bool GROWMKWIN(int left, int top, int right, int bottom, uint8_t foreground, uint8_t background, int style);
void RMWIN();
void GROWFBOX(int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background, int style);
void PARTSAVE(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t* buffer);
void PARTRESTORE(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, const uint8_t* buffer);
void MOVEFROMSCREEN(int sourceCell, uint8_t* destination, int count);
void MOVETOSCREEN(const uint8_t* source, int destinationCell, int count);

void resetPopups();  // empty stack; the blocks are the heap's, reset with it

}  // namespace screen
