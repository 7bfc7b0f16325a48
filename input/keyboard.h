#pragma once
// Key words from the keyboard, the millisecond delay and the break key.
#include <atomic>
#include <cstdint>

namespace input {

constexpr uint16_t NOKEY = 0xFFFF;

// Key words the system acts on.
enum : uint16_t {
    KEY_UP = 0x4800, KEY_DOWN = 0x5000, KEY_LEFT = 0x4B00, KEY_RIGHT = 0x4D00,
    KEY_PGUP = 0x4900, KEY_PGDN = 0x5100, KEY_HOME = 0x4700, KEY_END = 0x4F00,
    KEY_CTRL_PGUP = 0x8400, KEY_CTRL_PGDN = 0x7600, KEY_F1 = 0x3B00,
    KEY_ESC = 0x011B, KEY_ENTER = 0x1C0D,
};

// Whether a break press sets the break flag; the pick list clears it while it runs.
// Atomic because the break handler reads it from signal context.
extern std::atomic<bool> CHECKBREAK;
// Set by the break handler (which may run at any moment), consumed at console output.
extern std::atomic<bool> CTRLBREAKFLAG;

// A keystroke is waiting; takes nothing. With no key and no mouse report waiting it
// idles first: this is where the program waits for a person (ARCHITECTURE.md lists
// its callers), so a screen calls it only while it has nothing else to act on.
bool KEYPRESSED();
// A key word is in the buffer now. Unlike KEYPRESSED it takes no input in and never
// waits, so a look at it between two looks at the mouse changes nothing there.
bool keyWaiting();
uint16_t READKEYWORD();  // waits for the next keystroke and takes it
// Takes in the input that has arrived, without waiting: for work that must notice a
// key while it runs and has no time to idle.
void TAKEINPUT();
// When `word` is among the keys waiting, it and the keys before it are taken: true.
// Otherwise the buffer stays as it was. Never waits.
bool TAKEKEYSTHROUGH(uint16_t word);
// Where text is typed: a paste among the keys is typed there, character by character;
// anywhere else the next key taken passes over it.
void acceptPastes(bool accept);
void DELAY(uint16_t ms); // presents the screen, then waits; input stays where it is
uint64_t NOWMS();        // the clock DELAY waits by, in milliseconds

void BREAKHANDLER();
// After each console write: a pending break ends the program ("^C", exit code 255).
// `writeLine` puts the "^C" line on the console.
void CHECKBREAKFLAG(void (*writeLine)(const char* text));

void resetKeyboard();  // initial values, no handler installed
void startKeyboard();  // break handler installed, delay calibrated

}  // namespace input
