#include "host/machine.h"

#include "host/keyboard.h"
#include "host/mouse.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#endif

namespace host {
namespace {

Backend* current = nullptr;
BreakHandler breakHandler = nullptr;
std::vector<ExitStep> exitSteps;

// Enough for the exit steps, the last frame and the report. Mapped, never touched, so
// it costs address space only, which is what an allocation short of memory lacks.
// The browser's memory is one growing block: nothing to give back there.
void* reserve = nullptr;
#ifndef __EMSCRIPTEN__
constexpr size_t RESERVE_BYTES = 256 * 1024;

void takeReserve() {
    void* block = ::mmap(nullptr, RESERVE_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    reserve = block == MAP_FAILED ? nullptr : block;
}

void giveBackReserve() {
    if (reserve != nullptr) ::munmap(reserve, RESERVE_BYTES);
    reserve = nullptr;
}
#else
void takeReserve() {}
void giveBackReserve() {}
#endif

void runExitSteps() {
    // A step that ends the program again must not run the rest twice.
    std::vector<ExitStep> steps;
    steps.swap(exitSteps);
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)();
}

}  // namespace

bool Backend::openAtOnce() { return keyboard::waiting() || mouse::pressPending(); }

void setBackend(Backend* backend) { current = backend; }

Backend& backend() {
    if (current == nullptr) {
        std::fputs("quillory: no machine backend installed\n", stderr);
        std::abort();
    }
    return *current;
}

void resetMachine(const DisplayFacts& display, bool mousePresent, size_t heapCapacity) {
    video::reset(display);
    keyboard::reset();
    mouse::reset();
    mouse::setPresent(mousePresent);
    // A heap of that size with every byte free is as good as a new one, and cheaper.
    const bool clean = heap::capacity() == heapCapacity && heap::freeBytes() == heapCapacity &&
                       heap::largestBlock() == heapCapacity;
    if (!clean) heap::reset(heapCapacity);
    clearExitSteps();
    setBreakHandler(nullptr);
}

void setBreakHandler(BreakHandler handler) { breakHandler = handler; }

void signalBreak() {
    if (breakHandler) breakHandler();
}

void addExitStep(ExitStep step) { exitSteps.push_back(step); }
void clearExitSteps() { exitSteps.clear(); }

void exitProgram(int exitCode) {
    runExitSteps();
    backend().terminate(exitCode, "");
    std::abort();  // a backend's terminate never returns
}

std::string runtimeErrorReport(int code, std::string_view location) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", code % 1000);
    return "Runtime error " + std::string(number) + " at " + std::string(location) + ".";
}

void runtimeError(int code, std::string_view location) {
    runExitSteps();
    backend().terminate(code, runtimeErrorReport(code, location));
    std::abort();
}

void guardMemory() {
    if (reserve == nullptr) takeReserve();
    std::set_new_handler(outOfMemory);
}

void outOfMemory() {
    // A second shortage on the way out is thrown as usual; the terminal host catches it.
    std::set_new_handler(nullptr);
    giveBackReserve();
    runtimeError(ERROR_HEAP_OVERFLOW, OUT_OF_MEMORY_LOCATION);
}

}  // namespace host
