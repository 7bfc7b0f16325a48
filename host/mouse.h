#pragma once
// The mouse driver of a PC, as the input layer expects it: reset with presence,
// a cursor shown and hidden, the position in virtual pixels (8 a cell) with limits,
// a text cursor defined by two masks, and an event callback.
//
// A backend feeds raw reports with `report`; `deliver` (called from the input pump)
// hands them to the callback one button change per call, so that every held state
// is seen by at least one poll even when a press and a release arrive in one read.
//
// Unlike a PC's, this pointer is not confined: the limits hold only the moves the
// program makes (`setPosition`); a report gives the pointer where it really is, and
// the program decides what a press outside its mouse window means.
#include <cstdint>

#include "host/video.h"

namespace host::mouse {

constexpr int PIXELS_PER_CELL = 8;

// Event condition bits passed to the callback.
enum : uint16_t { MOVED = 1, LEFT_PRESSED = 2, LEFT_RELEASED = 4, RIGHT_PRESSED = 8,
                  RIGHT_RELEASED = 16, CENTER_PRESSED = 32, CENTER_RELEASED = 64 };

// Button bits: left 1, right 2, center 4.
using EventHandler = void (*)(uint16_t conditions, uint16_t buttons, int x, int y);

// Whether the machine has a mouse at all; set by the backend before the program starts.
void setPresent(bool present);
bool present();

// Driver reset: true when a mouse is there. Hides the cursor, removes the callback,
// sets the limits to the whole screen and centres the pointer.
bool resetDriver();
void show();
void hide();
void state(int& x, int& y, uint16_t& buttons);
void setPosition(int x, int y);
void setHorizontalLimits(int low, int high);
void setVerticalLimits(int low, int high);
void setTextCursor(uint16_t screenMask, uint16_t cursorMask);
void setHandler(uint16_t mask, EventHandler handler);

// The backend's side.
void report(uint16_t buttons, int x, int y);  // a raw report in pixels, held on the screen
bool deliver();                                // delivers pending reports up to one button change
bool reportsPending();
bool pressPending();  // a pending report presses a button; motion alone does not count

// For presenting the display: the cell under the pointer when the cursor shows, and
// how it is drawn.
bool cursorShown();
int cursorCell();  // 0 to 1999
uint16_t screenMask();
uint16_t cursorMask();
// The cell as the text pointer shows it over `under`: what the screen mask keeps,
// flipped by the cursor mask. The cells themselves never hold the pointer.
Cell pointerOver(Cell under);

void reset();  // no mouse, nothing pending

}  // namespace host::mouse
