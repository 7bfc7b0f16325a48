/*
 * Keeps the state of one mouse pointer and a queue of reports between the backend that sees the
 * mouse and the program that reads it. Reports wait in the queue and change nothing visible until
 * a delivery takes them out, updates position and buttons, and calls the handler if its mask
 * matches. Without a mouse present, reports are dropped and the cursor stays hidden. Masks and
 * position also tell the display where and how to draw the pointer.
 */
#include "host/mouse.h"

#include <algorithm>
#include <deque>

#include "host/video.h"

namespace host::mouse {
namespace {

struct Report {
    uint16_t buttons;
    int x;
    int y;
};

// The left edge of the last column in pixels, so dividing by the cell size never gives a column
// off the screen.
constexpr int MAX_X = (SCREEN_COLUMNS - 1) * PIXELS_PER_CELL;
constexpr int MAX_Y = (SCREEN_ROWS - 1) * PIXELS_PER_CELL;
constexpr size_t MAX_PENDING = 256;  // a motion flood is thinned, never lets memory grow

bool installed = false;
bool shown = false;
int posX = 0, posY = 0;
uint16_t buttonsDown = 0;
int lowX = 0, highX = MAX_X, lowY = 0, highY = MAX_Y;
uint16_t maskScreen = 0xFFFF, maskCursor = 0x7700;
uint16_t handlerMask = 0;
EventHandler handler = nullptr;
std::deque<Report> pending;

// Only a move the program asks for keeps to the limits: a terminal's pointer goes
// anywhere on the screen, and where it really is, is what a report says.
void clampPosition() {
    posX = std::clamp(posX, lowX, highX);
    posY = std::clamp(posY, lowY, highY);
}

// Comparing the two button sets finds each change: from left (1) to right (2), pressed is 2 and
// released is 1, giving RIGHT_PRESSED | LEFT_RELEASED = 12.
uint16_t conditions(uint16_t before, uint16_t after, bool moved) {
    uint16_t bits = moved ? MOVED : 0;
    const uint16_t pressed = after & ~before, released = before & ~after;
    if (pressed & 1) bits |= LEFT_PRESSED;
    if (released & 1) bits |= LEFT_RELEASED;
    if (pressed & 2) bits |= RIGHT_PRESSED;
    if (released & 2) bits |= RIGHT_RELEASED;
    if (pressed & 4) bits |= CENTER_PRESSED;
    if (released & 4) bits |= CENTER_RELEASED;
    return bits;
}

}  // namespace

void setPresent(bool present) { installed = present; }
bool present() { return installed; }

// Held buttons and queued reports survive this, unlike reset(), so a button down across it still
// shows in state().
bool resetDriver() {
    if (!installed) return false;
    shown = false;
    handler = nullptr;
    handlerMask = 0;
    lowX = 0, highX = MAX_X, lowY = 0, highY = MAX_Y;
    posX = (SCREEN_COLUMNS / 2) * PIXELS_PER_CELL;
    posY = (SCREEN_ROWS / 2) * PIXELS_PER_CELL;
    maskScreen = 0xFFFF;
    maskCursor = 0x7700;
    return true;
}

void show() { if (installed) shown = true; }
void hide() { shown = false; }

void state(int& x, int& y, uint16_t& buttons) {
    x = posX;
    y = posY;
    buttons = buttonsDown;
}

void setPosition(int x, int y) {
    posX = x;
    posY = y;
    clampPosition();
}

void setHorizontalLimits(int low, int high) {
    // Ordering the pair keeps low <= high, which std::clamp requires: 400, 100 becomes 100 to 400.
    // The pointer itself stays put until the next setPosition.
    lowX = std::clamp(std::min(low, high), 0, MAX_X);
    highX = std::clamp(std::max(low, high), 0, MAX_X);
}

void setVerticalLimits(int low, int high) {
    lowY = std::clamp(std::min(low, high), 0, MAX_Y);
    highY = std::clamp(std::max(low, high), 0, MAX_Y);
}

void setTextCursor(uint16_t screen, uint16_t cursor) {
    maskScreen = screen;
    maskCursor = cursor;
}

void setHandler(uint16_t mask, EventHandler h) {
    handlerMask = mask;
    handler = h;
}

void report(uint16_t buttons, int x, int y) {
    if (!installed) return;
    // Under a flood, consecutive reports with the same buttons are merged: only the
    // latest position of a run of motion matters.
    if (!pending.empty() && pending.back().buttons == buttons) {
        pending.back().x = x;
        pending.back().y = y;
        return;
    }
    // Each report carries the whole button set, not a change, so dropping the oldest still leaves
    // the final state right.
    if (pending.size() >= MAX_PENDING) pending.pop_front();
    pending.push_back({static_cast<uint16_t>(buttons & 7), x, y});
}

bool deliver() {
    bool delivered = false;
    while (!pending.empty()) {
        const Report next = pending.front();
        pending.pop_front();
        const uint16_t before = buttonsDown;
        const int oldX = posX, oldY = posY;
        // State is updated before the callback runs, so state() called from there agrees with its
        // arguments.
        posX = std::clamp(next.x, 0, MAX_X);
        posY = std::clamp(next.y, 0, MAX_Y);
        buttonsDown = next.buttons;
        const uint16_t bits = conditions(before, buttonsDown, posX != oldX || posY != oldY);
        // The mask only decides whether to call; the handler receives every condition bit,
        // including those it did not ask for.
        if (handler && (bits & handlerMask)) handler(bits, buttonsDown, posX, posY);
        delivered = true;
        if (before != buttonsDown) break;
    }
    return delivered;
}

bool reportsPending() { return !pending.empty(); }

bool pressPending() {
    uint16_t before = buttonsDown;
    // Each report is compared with the one before it, so a held button that only moves is no
    // press, while 0 followed by 1 is.
    for (const Report& next : pending) {
        if ((next.buttons & ~before) != 0) return true;
        before = next.buttons;
    }
    return false;
}

bool cursorShown() { return installed && shown; }

int cursorCell() {
    return (posY / PIXELS_PER_CELL) * SCREEN_COLUMNS + posX / PIXELS_PER_CELL;
}

uint16_t screenMask() { return maskScreen; }
uint16_t cursorMask() { return maskCursor; }

Cell pointerOver(Cell under) {
    // With the default masks, attribute 07 becomes 70 and the character stays.
    const uint16_t word = static_cast<uint16_t>(under.attr << 8 | under.ch);
    const uint16_t shown = (word & screenMask()) ^ cursorMask();
    return {static_cast<uint8_t>(shown & 0xFF), static_cast<uint8_t>(shown >> 8)};
}

void reset() {
    installed = false;
    shown = false;
    posX = posY = 0;
    buttonsDown = 0;
    lowX = 0, highX = MAX_X, lowY = 0, highY = MAX_Y;
    maskScreen = 0xFFFF;
    maskCursor = 0x7700;
    handlerMask = 0;
    handler = nullptr;
    pending.clear();
}

}  // namespace host::mouse
