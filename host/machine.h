#pragma once
// The services of the machine that differ between the real terminal, the browser and
// a test: time, waiting, presenting the display, moving input into the keyboard buffer
// and the mouse driver, the break key, and ending the program; and what every machine
// shares: the reset to power-on, the exit steps, run-time errors, out of memory. The
// layers above call the free functions; a backend (the terminal host, the web host,
// the scripted host) implements the Backend.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/heap.h"
#include "host/video.h"

namespace host {

class Backend {
public:
    virtual ~Backend() = default;
    virtual uint64_t nowMs() = 0;              // monotonic milliseconds
    virtual void sleepMs(uint32_t ms) = 0;     // a wait that leaves input where it is
    virtual void present() = 0;                // show the cells, cursor and border
    virtual void pump() = 0;                   // take arrived input, without waiting
    // Present, wait until input comes or something falls due, pump. A waiting loop
    // calls it on every look, so with nothing due it blocks rather than polls.
    virtual void idle() = 0;
    // The person asked for less motion (a browser page's prefers-reduced-motion): an
    // animation then shows its last frame at once. Asked each time, as it may change.
    virtual bool motionReduced() { return false; }
    // True when an animation should show its last frame at once: a key or a button
    // press has come that the program has not read yet (here, the keyboard buffer and
    // the mouse driver's queue; a backend adds what it holds itself). Takes nothing
    // and waits for nothing.
    virtual bool openAtOnce();
    // Show what is drawn and take in what has arrived, without waiting: what a busy
    // loop does to stay stoppable. A browser gives way here for a moment, as its page
    // can hand input over only then.
    virtual void glance() {
        present();
        pump();
    }
    // Ends the program: the terminal is restored first, then `report` (when not empty)
    // goes to standard error as one line. It must not need memory: running out of
    // it ends the program here.
    [[noreturn]] virtual void terminate(int exitCode, std::string_view report) = 0;
};

void setBackend(Backend* backend);
Backend& backend();

// The machine just switched on: this display, a mouse driver or none, an empty heap
// of this size, no exit steps, no break handler. The backend stays as it is.
void resetMachine(const DisplayFacts& display, bool mousePresent,
                  size_t heapCapacity = heap::DEFAULT_CAPACITY);

inline uint64_t now() { return backend().nowMs(); }
inline void sleep(uint32_t ms) { backend().sleepMs(ms); }
inline void present() { backend().present(); }
inline void pump() { backend().pump(); }
inline void idle() { backend().idle(); }
inline bool motionReduced() { return backend().motionReduced(); }
inline bool openAtOnce() { return backend().openAtOnce(); }
inline void glance() { backend().glance(); }

// The break key: the backend calls the installed handler when the user asks for a
// break (SIGINT on a terminal). The handler must only set a flag.
using BreakHandler = void (*)();
void setBreakHandler(BreakHandler handler);
void signalBreak();

// Exit steps run, newest first, before the program ends by any of the ways below.
using ExitStep = void (*)();
void addExitStep(ExitStep step);
void clearExitSteps();

[[noreturn]] void exitProgram(int exitCode);
// "Runtime error NNN at LOCATION.", and NNN as the exit code.
[[noreturn]] void runtimeError(int code, std::string_view location);
std::string runtimeErrorReport(int code, std::string_view location);

// From here on, memory the C++ runtime cannot get ends the program as run-time error
// 203 (at OUT_OF_MEMORY_LOCATION) rather than as an uncaught exception, also before a
// backend is installed. A reserve taken now is given back first, so the way out has
// room to restore the terminal.
void guardMemory();
[[noreturn]] void outOfMemory();
constexpr std::string_view OUT_OF_MEMORY_LOCATION = "allocation";

// Run-time error numbers.
enum : int {
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_PATH_NOT_FOUND = 3,
    ERROR_TOO_MANY_FILES = 4,
    ERROR_ACCESS_DENIED = 5,
    ERROR_DISK_READ = 100,
    ERROR_FILE_NOT_OPEN = 103,
    ERROR_HEAP_OVERFLOW = 203,
};

}  // namespace host
