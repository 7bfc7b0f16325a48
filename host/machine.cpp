#include "host/machine.h"

#include "host/keyboard.h"
#include "host/mouse.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#endif

namespace host {
namespace {

Backend* current = nullptr;
// Read by the signal handler of the break key, which may come at any moment.
std::atomic<BreakHandler> breakHandler{nullptr};
static_assert(std::atomic<BreakHandler>::is_always_lock_free);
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
    if (const BreakHandler handler = breakHandler.load()) handler();
}

void addExitStep(ExitStep step) { exitSteps.push_back(step); }
void clearExitSteps() { exitSteps.clear(); }

void exitProgram(int exitCode) {
    runExitSteps();
    backend().terminate(exitCode, "");
    std::abort();  // a backend's terminate never returns
}

namespace {

// The report, written into `out` without taking memory (the way out of an exhausted
// heap comes here); a location too long for it is cut.
std::string_view formatReport(int code, std::string_view location, char* out, size_t size) {
    size_t length = 0;
    auto add = [&](std::string_view part) {
        const size_t room = size - length;
        const size_t count = part.size() < room ? part.size() : room;
        for (size_t i = 0; i < count; ++i) out[length + i] = part[i];
        length += count;
    };
    const int number = (code < 0 ? -code : code) % 1000;
    const char digits[3] = {static_cast<char>('0' + number / 100), static_cast<char>('0' + number / 10 % 10),
                            static_cast<char>('0' + number % 10)};
    add("Runtime error ");
    add(std::string_view(digits, 3));
    add(" at ");
    add(location);
    add(".");
    return std::string_view(out, length);
}

char reportText[4400];

// Some objects take memory as they are made, before main: the guard is set before any
// of them, so that even a shortage then is error 203 and never an abort (throwing
// needs memory too).
struct EarliestGuard {
    EarliestGuard() { std::set_new_handler(outOfMemory); }
};
[[gnu::init_priority(101)]] EarliestGuard earliestGuard;

}  // namespace

std::string runtimeErrorReport(int code, std::string_view location) {
    char text[sizeof reportText];
    return std::string(formatReport(code, location, text, sizeof text));
}

void runtimeError(int code, std::string_view location) {
    runExitSteps();
    backend().terminate(code, formatReport(code, location, reportText, sizeof reportText));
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
    if (current == nullptr) {
        // Before any machine was made: nothing to give back but the report.
        const std::string_view report = formatReport(ERROR_HEAP_OVERFLOW, OUT_OF_MEMORY_LOCATION, reportText,
                                                     sizeof reportText - 1);
        reportText[report.size()] = '\n';
        [[maybe_unused]] const auto written = ::write(2, reportText, report.size() + 1);
        std::exit(ERROR_HEAP_OVERFLOW);
    }
    runtimeError(ERROR_HEAP_OVERFLOW, OUT_OF_MEMORY_LOCATION);
}

}  // namespace host
