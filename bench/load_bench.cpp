// Loading the largest issue the store holds (10000 lines of 255 characters, every
// 50th a title) against a plain read of the same file into strings, line by line.
// The loader should stay within twice the plain read. A third case puts a gigabyte
// (sparse) after those lines: the loader stops at the store's limit, so it must cost
// no more than the file without the tail.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/issues.h"
#include "bench/scratch_folder.h"
#include "app/state.h"
#include "host/heap.h"
#include "host/scripted/scripted_host.h"
#include "host/video.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "screen/popups.h"
#include "screen/text.h"
#include "util/heap_strings.h"

namespace {

constexpr int LINES = 10000;
constexpr int LINELENGTH = 255;
constexpr std::uintmax_t GIGABYTE = std::uintmax_t{1} << 30;

std::string largestIssue() {
    std::string bytes;
    bytes.reserve(size_t(LINES) * (LINELENGTH + 2));
    for (int n = 1; n <= LINES; ++n) {
        std::string line = (n % 50 == 1 ? "~Title of line " : "Text of line ") + std::to_string(n) + " ";
        while (line.size() < LINELENGTH) line += char('a' + line.size() % 26);
        bytes += line + "\r\n";
    }
    return bytes;
}

// A folder with QEX-1.TXT (the largest issue) and QEX-2.TXT (the same with a sparse
// gigabyte after it), made once for the whole run and removed at its end.
class IssueFolder {
public:
    IssueFolder() {
        const std::string bytes = largestIssue();
        std::ofstream(scratch_.path() / "QEX-1.TXT", std::ios::binary) << bytes;
        std::ofstream(scratch_.path() / "QEX-2.TXT", std::ios::binary) << bytes;
        std::filesystem::resize_file(scratch_.path() / "QEX-2.TXT", bytes.size() + GIGABYTE);
    }

private:
    ScratchFolder scratch_{"load-bench"};
};

IssueFolder& folder() {
    static IssueFolder made;
    return made;
}

template <typename T>
T* heapTable() {
    return std::construct_at(static_cast<T*>(util::GETMEM(sizeof(T), "bench")));
}

// The machine as the reader runs it, with the title tables taken at start-up.
void startReader(host::scripted::ScriptedHost& machine) {
    host::setBackend(&machine);
    host::video::reset(host::COLOUR_DISPLAY);
    host::heap::reset();
    screen::resetTextScreen();
    screen::resetPopups();
    screen::startTextScreen();
    input::resetKeyboard();
    input::resetMouse();
    app::resetState();
    app::TITLEARRAY = heapTable<app::TITLETYPE>();
    app::TITLEARRAYINDEX = heapTable<app::TITLEINDEXTYPE>();
    app::TITLEARRAYPROMPT = heapTable<app::TITLEPROMPTTYPE>();
}

void loadIssue(benchmark::State& state, const char* issue) {
    folder();
    host::scripted::ScriptedHost machine;
    startReader(machine);
    app::FILETOREAD = issue;
    for (auto _ : state) {
        app::LOADTITLEARRAY();
        state.PauseTiming();
        if (app::TOTALLINES != LINES || app::TOTALPICKS != LINES / 50 || app::NOTENOUGHMEMORY) {
            state.SkipWithError("the issue did not load whole");
        }
        app::DISPOSELINES();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * LINES * (LINELENGTH + 2));
    host::setBackend(nullptr);
}

void BM_LoadTitleArray(benchmark::State& state) { loadIssue(state, "1"); }
void BM_LoadTitleArrayGigabyteTail(benchmark::State& state) { loadIssue(state, "2"); }

// The plain read: the same lines split at CR (one LF after it skipped), each kept as
// its own string, the way the loader keeps each on the heap.
void BM_PlainReadLines(benchmark::State& state) {
    folder();
    for (auto _ : state) {
        std::ifstream file("QEX-1.TXT", std::ios::binary);
        std::vector<std::string> lines;
        lines.reserve(LINES);
        std::string line;
        while (std::getline(file, line, '\r')) {
            if (file.peek() == '\n') file.get();
            lines.push_back("  " + line);
        }
        benchmark::DoNotOptimize(lines.data());
        if (lines.size() != LINES) state.SkipWithError("the plain read found another line count");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * LINES * (LINELENGTH + 2));
}

}  // namespace

BENCHMARK(BM_PlainReadLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTitleArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTitleArrayGigabyteTail)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
