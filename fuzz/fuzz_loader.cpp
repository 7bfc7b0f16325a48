// Any bytes as an indexed issue, on heaps from a few hundred bytes to the full size.
// The loader must stay inside the line store and the title tables, keep its counts in
// range, keep every title pointing at its own line, and give every heap byte back.
//
// Input layout: byte 0 repeats the body (1 to 256 times, so the store's limit of
// 10000 lines is in reach); byte 1 sets the heap's room beyond the title tables, in
// steps of 256 bytes (255: the full heap); the rest is the body of QEX-1.TXT.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/scratch_folder.h"
#include "app/issues.h"
#include "app/state.h"
#include "host/heap.h"
#include "host/machine.h"
#include "host/keyboard.h"
#include "host/scripted/scripted_host.h"
#include "host/video.h"
#include "input/input_reset.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "screen/popups.h"
#include "screen/screen_reset.h"
#include "screen/text.h"
#include "util/heap_strings.h"

namespace {

void check(bool condition) { fuzz::trapUnless(condition); }

constexpr size_t TABLEBYTES = sizeof(app::TITLETYPE) + sizeof(app::TITLEINDEXTYPE) + sizeof(app::TITLEPROMPTTYPE);

void startOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    static host::scripted::ScriptedHost machine;
    host::setBackend(&machine);
    fuzz::enterScratchFolder("fuzz-loader");
}

template <typename T>
T* heapTable() {
    void* block = nullptr;
    check(util::GETMEMCHECK(block, sizeof(T)));
    return std::construct_at(static_cast<T*>(block));
}

void freshMachine(uint8_t room) {
    host::resetMachine(host::COLOUR_DISPLAY, false,
                       room == 255 ? host::heap::DEFAULT_CAPACITY : TABLEBYTES + (size_t(room) + 1) * 256);
    input::resetInput();
    screen::resetScreen();
    app::resetState();
    screen::startTextScreen();
    app::TITLEARRAY = heapTable<app::TITLETYPE>();
    app::TITLEARRAYINDEX = heapTable<app::TITLEINDEXTYPE>();
    app::TITLEARRAYPROMPT = heapTable<app::TITLEPROMPTTYPE>();
    app::FILETOREAD = "1";
    // Ends the wait of the not-enough-memory message at once.
    host::keyboard::push(input::KEY_ENTER);
}

void checkTitles() {
    check(app::UPPERLEFT == (80 - app::LISTWIDTH) / 2);
    uint16_t previous = 0;
    for (uint16_t title = 1; title <= app::TOTALPICKS; ++title) {
        const uint16_t line = (*app::TITLEARRAYINDEX)[title];
        const char marker = (*app::TITLEARRAYPROMPT)[title];
        check(line > previous && line <= app::TOTALLINES);
        check(marker == '~' || marker == '^');
        check((*app::TITLEARRAY)[title].length <= app::LISTWIDTH);
        // A title's own line, when the heap took it, still holds its marker.
        const std::string stored = util::STRINGFROMHEAP(app::S[line]);
        check(app::S[line] == nullptr || (stored.size() >= 3 && stored[2] == marker));
        previous = line;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    startOnce();
    const size_t repeats = size_t(data[0]) + 1;
    freshMachine(data[1]);
    {
        std::ofstream file("QEX-1.TXT", std::ios::binary | std::ios::trunc);
        for (size_t i = 0; i < repeats; ++i) file.write(reinterpret_cast<const char*>(data + 2), std::streamsize(size - 2));
    }
    const int32_t freeAtStart = util::MEMAVAIL();

    app::LOADTITLEARRAY();

    check(app::TOTALLINES <= app::MAXLINES);
    check(app::TOTALPICKS <= app::MAXTITLES);
    check(app::LISTWIDTH <= 58);
    check(screen::WINDOWCOUNTER == 0);
    check(!app::FILEVAR.isOpen());
    if (app::NOTENOUGHMEMORY) {
        for (const util::HEAPSTRING entry : app::S.items) check(entry == nullptr);
    } else {
        check(app::TOTALLINES >= 1);
        checkTitles();
    }
    app::DISPOSELINES();
    check(util::MEMAVAIL() == freeAtStart);
    return 0;
}
