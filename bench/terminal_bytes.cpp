// Bytes the terminal receives from the real renderer for the changes the reader makes
// most: the first paint of the background pattern, a new page of text, a one-line
// scroll and a selection bar moving one row. The renderer draws into a
// pseudo-terminal and everything arriving at the other end is counted; the time per
// frame is reported too, but the bytes are the figure that matters (a slow serial or
// remote line pays for every one).
#include <benchmark/benchmark.h>

#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "host/terminal/terminal_screen.h"
#include "host/terminal/frame.h"

namespace {

using host::Cell;
using host::SCREEN_COLUMNS;
using host::SCREEN_ROWS;
using host::terminal::TerminalScreen;
using host::terminal::Frame;

// Marks the end of a frame in the byte stream; no renderer output contains it.
constexpr std::string_view END_OF_FRAME = "\x01\x02\x03\x04";

// A pseudo-terminal of 80x25 whose far end is drained by a thread.
class Pty {
public:
    Pty() {
        winsize size{};
        size.ws_col = SCREEN_COLUMNS;
        size.ws_row = SCREEN_ROWS;
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::abort();
        out_ = fdopen(dup(slave_), "w");
        in_ = fdopen(dup(slave_), "r");
        reader_ = std::thread([this] { drain(); });
    }
    ~Pty() {
        std::fclose(out_);
        std::fclose(in_);
        close(slave_);
        reader_.join();  // the master reads an error once every slave end is closed
        close(master_);
    }

    FILE* out() const { return out_; }
    FILE* in() const { return in_; }

    // Waits until everything written so far has arrived; returns its size and forgets it.
    size_t take() {
        [[maybe_unused]] const ssize_t written =
            write(slave_, END_OF_FRAME.data(), END_OF_FRAME.size());
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [this] { return std::string_view(received_).ends_with(END_OF_FRAME); });
        const size_t count = received_.size() - END_OF_FRAME.size();
        received_.clear();
        return count;
    }

private:
    void drain() {
        char buffer[4096];
        for (;;) {
            const ssize_t count = read(master_, buffer, sizeof buffer);
            if (count <= 0) return;
            std::lock_guard lock(mutex_);
            received_.append(buffer, static_cast<size_t>(count));
            arrived_.notify_all();
        }
    }

    int master_ = -1, slave_ = -1;
    FILE* out_ = nullptr;
    FILE* in_ = nullptr;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string received_;
};

// The reader's screens, roughly: the pattern, a framed page of text (the viewer's
// 21 rows of 76 columns between its frame lines), a list.
constexpr uint8_t PATTERN = 176, PATTERN_ATTR = 0x30, TEXT_ATTR = 0x1F, BAR_ATTR = 0x4F,
                  FRAME_ATTR = 0x1E;
constexpr int PAGE_TOP = 2, PAGE_ROWS = 21, PAGE_LEFT = 2, PAGE_WIDTH = 76;  // 0-based

void fillPattern(Frame& frame) {
    for (Cell& cell : frame.cells) cell = Cell{PATTERN, PATTERN_ATTR};
    frame.cursor.visible = false;
    frame.blink = false;
    frame.border = 0;
}

void write(Frame& frame, int column, int row, std::string_view text, uint8_t attr) {
    for (size_t at = 0; at < text.size(); ++at) {
        frame.cells[row * SCREEN_COLUMNS + column + static_cast<int>(at)] =
            Cell{static_cast<uint8_t>(text[at]), attr};
    }
}

// Line n of a made-up article: varied prose, 20 to 74 characters, no two lines alike
// (each starts with its number), the way a real issue reads. Repeated lines would let
// a renderer send only what differs between neighbours and hide the real cost.
std::string articleLine(int n) {
    static const char* const WORDS[] = {"modem", "baud", "sysop", "echo", "mail", "board",
                                        "upload", "caller", "thread", "reply", "issue",
                                        "reader", "night", "lantern", "hollow", "river",
                                        "the", "a", "of", "and", "to", "in", "with", "from"};
    constexpr size_t WORD_COUNT = sizeof WORDS / sizeof WORDS[0];
    unsigned seed = static_cast<unsigned>(n) * 2654435761u + 1990u;
    const size_t length = 20 + (seed >> 7) % 55;
    std::string line = std::to_string(100000 + n).substr(1);
    while (line.size() < length) {
        seed = seed * 1103515245u + 12345u;
        line += ' ';
        line += WORDS[(seed >> 16) % WORD_COUNT];
    }
    line.resize(length);
    line = "  " + line;
    line.resize(PAGE_WIDTH, ' ');
    return line;
}

void drawPage(Frame& frame, int firstLine) {
    for (int row = PAGE_TOP; row < PAGE_TOP + PAGE_ROWS; ++row) {
        frame.cells[row * SCREEN_COLUMNS + PAGE_LEFT - 1] = Cell{179, FRAME_ATTR};
        frame.cells[row * SCREEN_COLUMNS + PAGE_LEFT + PAGE_WIDTH] = Cell{179, FRAME_ATTR};
    }
    for (int row = 0; row < PAGE_ROWS; ++row) {
        write(frame, PAGE_LEFT, PAGE_TOP + row, articleLine(firstLine + row), TEXT_ATTR);
    }
}

void drawList(Frame& frame, int bar) {
    for (int entry = 0; entry < 20; ++entry) {
        std::string text = " Quillory #" + std::to_string(entry + 1);
        text.resize(30, ' ');
        write(frame, 25, 3 + entry, text, entry == bar ? BAR_ATTR : TEXT_ATTR);
    }
}

void useUtf8Locale() {
    unsetenv("LINES");
    unsetenv("COLUMNS");
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) std::setlocale(LC_ALL, "");
}

struct Rendering {
    Pty pty;
    TerminalScreen screen;
    Frame frame;
    Cell before[host::SCREEN_CELLS] = {};
    size_t cellsChanged = 0;  // over every measured frame, for judging the bytes
    explicit Rendering(const char* terminalType) {
        TerminalScreen::Options options;
        // "xterm-direct" stands for xterm-256color with the PC's colours exact,
        // "xterm-16" for it with the theme's sixteen (QUILLORY_COLORS=16).
        const std::string_view type = terminalType;
        const bool direct = type == "xterm-direct", sixteen = type == "xterm-16";
        options.terminalType = direct || sixteen ? "xterm-256color" : terminalType;
        options.colours.chosen = direct ? "direct" : sixteen ? "16" : nullptr;
        if (screen.open(pty.out(), pty.in(), options) != TerminalScreen::OpenResult::Open) std::abort();
        fillPattern(frame);
    }
    size_t draw() {
        for (int cell = 0; cell < host::SCREEN_CELLS; ++cell) {
            cellsChanged += frame.cells[cell] == before[cell] ? 0 : 1;
            before[cell] = frame.cells[cell];
        }
        screen.draw(frame);
        return pty.take();
    }
};

void report(benchmark::State& state, size_t bytes, size_t frames, size_t cellsChanged) {
    const double count = static_cast<double>(frames ? frames : 1);
    state.counters["bytes_per_frame"] = benchmark::Counter(static_cast<double>(bytes) / count);
    state.counters["cells_changed"] = benchmark::Counter(static_cast<double>(cellsChanged) / count);
}

void BM_FirstPaint(benchmark::State& state, const char* terminalType) {
    useUtf8Locale();
    size_t bytes = 0, frames = 0, cells = 0;
    for (auto _ : state) {
        Rendering rendering(terminalType);
        bytes += rendering.draw();
        ++frames;
        state.PauseTiming();
        cells += rendering.cellsChanged;
        rendering.screen.close();
        rendering.pty.take();
        state.ResumeTiming();
    }
    report(state, bytes, frames, cells);
}

void BM_NewPage(benchmark::State& state, const char* terminalType) {
    useUtf8Locale();
    Rendering rendering(terminalType);
    drawPage(rendering.frame, 1);
    rendering.draw();
    rendering.cellsChanged = 0;
    size_t bytes = 0, frames = 0;
    int page = 0;
    for (auto _ : state) {
        drawPage(rendering.frame, 1 + PAGE_ROWS * (++page));
        bytes += rendering.draw();
        ++frames;
    }
    report(state, bytes, frames, rendering.cellsChanged);
}

void BM_ScrollOneLine(benchmark::State& state, const char* terminalType) {
    useUtf8Locale();
    Rendering rendering(terminalType);
    int first = 1;
    drawPage(rendering.frame, first);
    rendering.draw();
    rendering.cellsChanged = 0;
    size_t bytes = 0, frames = 0;
    for (auto _ : state) {
        drawPage(rendering.frame, ++first);
        bytes += rendering.draw();
        ++frames;
    }
    report(state, bytes, frames, rendering.cellsChanged);
}

void BM_BarMove(benchmark::State& state, const char* terminalType) {
    useUtf8Locale();
    Rendering rendering(terminalType);
    int bar = 0;
    drawList(rendering.frame, bar);
    rendering.draw();
    rendering.cellsChanged = 0;
    size_t bytes = 0, frames = 0;
    for (auto _ : state) {
        bar = (bar + 1) % 20;
        if (bar == 0) {  // wrapping round is a jump, not a move: set it up unmeasured
            state.PauseTiming();
            drawList(rendering.frame, bar);
            const size_t counted = rendering.cellsChanged;
            rendering.draw();
            rendering.cellsChanged = counted;
            bar = 1;
            state.ResumeTiming();
        }
        drawList(rendering.frame, bar);
        bytes += rendering.draw();
        ++frames;
    }
    report(state, bytes, frames, rendering.cellsChanged);
}

}  // namespace

#define EVERY_TERMINAL(benchmark)                                   \
    BENCHMARK_CAPTURE(benchmark, tmux, "tmux-256color");            \
    BENCHMARK_CAPTURE(benchmark, xterm, "xterm-256color");          \
    BENCHMARK_CAPTURE(benchmark, xterm_direct, "xterm-direct");     \
    BENCHMARK_CAPTURE(benchmark, xterm_16, "xterm-16");             \
    BENCHMARK_CAPTURE(benchmark, screen, "screen-256color");        \
    BENCHMARK_CAPTURE(benchmark, linux, "linux")

BENCHMARK_CAPTURE(BM_FirstPaint, tmux, "tmux-256color")->Iterations(20);
BENCHMARK_CAPTURE(BM_FirstPaint, xterm, "xterm-256color")->Iterations(20);
BENCHMARK_CAPTURE(BM_FirstPaint, xterm_direct, "xterm-direct")->Iterations(20);
BENCHMARK_CAPTURE(BM_FirstPaint, xterm_16, "xterm-16")->Iterations(20);
BENCHMARK_CAPTURE(BM_FirstPaint, screen, "screen-256color")->Iterations(20);
BENCHMARK_CAPTURE(BM_FirstPaint, linux, "linux")->Iterations(20);
EVERY_TERMINAL(BM_NewPage);
EVERY_TERMINAL(BM_ScrollOneLine);
EVERY_TERMINAL(BM_BarMove);

BENCHMARK_MAIN();
