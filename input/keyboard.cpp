#include "input/keyboard.h"

#include "host/keyboard.h"
#include "host/machine.h"
#include "host/mouse.h"

namespace input {

// Both flags are touched by the break handler, which can run between any two
// instructions of the main flow; only lock-free atomics are safe there.
static_assert(std::atomic<bool>::is_always_lock_free);

std::atomic<bool> CHECKBREAK{true};
std::atomic<bool> CTRLBREAKFLAG{false};

bool KEYPRESSED() {
    host::pump();
    // Mouse reports still queued from the last read go out one button change per
    // pump; idling now would pump again and could undo a press before the caller's
    // next look at the buttons. There is input to take, so there is nothing to wait for.
    if (!host::keyboard::waiting() && !host::mouse::reportsPending()) host::idle();
    return host::keyboard::waiting();
}

bool keyWaiting() { return host::keyboard::waiting(); }

uint16_t READKEYWORD() {
    while (!host::keyboard::waiting()) host::idle();
    return host::keyboard::take();
}

void acceptPastes(bool accept) { host::keyboard::acceptPastes(accept); }

void DELAY(uint16_t ms) {
    if (ms == 0) return;
    // Whatever was drawn before a pause must be on the screen during it.
    host::present();
    host::sleep(ms);
}

void TAKEINPUT() { host::pump(); }

bool TAKEKEYSTHROUGH(uint16_t word) {
    uint16_t keys[host::keyboard::CAPACITY];
    int count = 0;
    while (host::keyboard::waiting() && count < host::keyboard::CAPACITY) keys[count++] = host::keyboard::take();
    int through = 0;
    while (through < count && keys[through] != word) ++through;
    // Taken out and put back in order: the buffer has room for what it held.
    for (int k = through < count ? through + 1 : 0; k < count; ++k) host::keyboard::push(keys[k]);
    return through < count;
}

uint64_t NOWMS() { return host::now(); }

void BREAKHANDLER() { CTRLBREAKFLAG = CHECKBREAK.load(); }

void CHECKBREAKFLAG(void (*writeLine)(const char* text)) {
    // Cleared before writing, so the console write's own break check finds nothing.
    if (!CTRLBREAKFLAG.exchange(false)) return;
    host::keyboard::clear();
    if (writeLine != nullptr) writeLine("^C");
    host::exitProgram(255);
}

void resetKeyboard() {
    CHECKBREAK = true;
    CTRLBREAKFLAG = false;
}

void startKeyboard() {
    CHECKBREAK = true;
    CTRLBREAKFLAG = false;
    host::setBreakHandler(BREAKHANDLER);
}

}  // namespace input
