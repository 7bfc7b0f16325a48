// The machine on a real terminal: the display through our renderer, the keyboard and mouse
// through our own decoder, the clock, and every way out putting the terminal back.
//
// The terminal is ours from the screen's open until restore(). Its state (modes, mouse,
// the bytes in and out, the restore a fatal signal writes) belongs to the screen; nothing
// here writes to standard output.
#include "host/terminal/terminal_host.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "host/machine.h"
#include "host/mouse.h"
#include "host/terminal/mouse_terminals.h"
#include "host/terminal/signals.h"
#include "host/terminal/terminal_screen.h"
#include "host/terminal/terminfo.h"
#include "host/terminal/tty_input.h"
#include "host/terminal/tty_output.h"

namespace host::terminal {
namespace {

int complain(const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, problem.c_str());
    return 1;
}

// One line on standard error, after the terminal is given back. A closed pipe must
// not turn the error's number into SIGPIPE's, and a terminal that reads nothing gets
// `limitMs` at most.
void writeReport(std::string_view report, int limitMs) {
    if (report.empty()) return;
    std::signal(SIGPIPE, SIG_IGN);
    const int flags = fcntl(STDERR_FILENO, F_GETFL);
    const bool onTerminal = isatty(STDERR_FILENO) && flags >= 0;
    if (onTerminal) fcntl(STDERR_FILENO, F_SETFL, flags | O_NONBLOCK);
    const int limit = onTerminal ? limitMs : -1;
    if (writeAll(STDERR_FILENO, report.data(), report.size(), limit)) writeAll(STDERR_FILENO, "\n", 1, limit);
    if (onTerminal) fcntl(STDERR_FILENO, F_SETFL, flags);
}


class TerminalBackend final : public Backend {
public:
    TerminalScreen::OpenResult start() {
        TerminalScreen::Options options;
        options.colours.noColor = std::getenv("NO_COLOR");
        options.colours.chosen = std::getenv("QUILLORY_COLORS");
        options.colours.colorTerm = std::getenv("COLORTERM");
        options.colours.term = std::getenv("TERM");
        options.colours.xtermVersion = std::getenv("XTERM_VERSION");
        options.colours.insideGnuScreen = insideGnuScreen();
        options.mouse = true;
        options.pace = true;
        // Inside tmux or GNU screen our bytes never reach a line: the multiplexer draws
        // the real terminal itself, so repeats would save nothing there.
        options.probeRepeat = std::getenv("TMUX") == nullptr && std::getenv("STY") == nullptr;
        const TerminalScreen::OpenResult result = screen_.open(stdout, stdin, options);
        if (result == TerminalScreen::OpenResult::Open) refreshSize();
        return result;
    }

    bool monochrome() const { return screen_.colourMode() == ColourMode::Monochrome; }
    bool mouse() const { return screen_.mouse(); }

    uint64_t nowMs() override {
        using namespace std::chrono;
        return static_cast<uint64_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

    void sleepMs(uint32_t ms) override {
        timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }

    // The screen sends nothing for a frame the terminal already shows: an idle that
    // woke for input which changed nothing (a key the screen ignores) costs no output.
    void present() override {
        serviceSignals();
        // An animation's frames come between sleeps, with no pump: the answer that lets
        // the next frame go is looked for here.
        if (screen_.awaitingAnswer() && input_.takeStatusAnswersNow(nowMs()) > 0) screen_.answered();
        composeFrame(frame_);
        screen_.draw(frame_, nowMs());
    }

    void pump() override {
        serviceSignals();
        if (!input_.read(nowMs())) hangUp();
        input_.dispatch(screen_.layout());
        int row = 0, column = 0;
        if (input_.takeCursorReport(row, column)) screen_.cursorReported(row, column);
        if (input_.takeStatusAnswers() > 0) {
            screen_.answered();
            if (screen_.frameHeld()) present();  // the latest frame, now that the line is clear
        }
        mouse::deliver();
    }

    // Blocks until a byte, a signal or the next deadline: a reader nobody uses does
    // not wake at all.
    void idle() override {
        present();
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals::wakeDescriptor(), POLLIN, 0}};
        if (poll(fds, fds[1].fd >= 0 ? 2 : 1, idleTimeoutMs()) > 0 &&
            (fds[1].revents & POLLIN)) {
            signals::drainWake();
        }
        pump();
    }

    bool openAtOnce() override { return Backend::openAtOnce() || input_.keyOrPressWaiting(nowMs()); }

    // Nothing here takes memory, and nothing waits long for a terminal that has
    // stopped reading: the report gets a second of its own only when the way back
    // went out whole.
    [[noreturn]] void terminate(int exitCode, std::string_view report) override {
        // The last frame matters only where it stays (the screen sees to that): on an
        // alternate screen it would be thrown away at once. Short of memory, drawing
        // it is not even tried.
        composeFrame(frame_);
        const bool taking = exitCode == ERROR_HEAP_OVERFLOW ? screen_.close() : screen_.closeShowing(frame_);
        writeReport(report, taking ? signals::RESTORE_LIMIT_MS : 0);
        std::exit(exitCode);
    }

    // The terminal as it was found; safe to call more than once.
    void restore() { screen_.close(); }

private:
    // The sooner of what input needs and a frame held for the terminal's answer.
    int idleTimeoutMs() {
        const uint64_t now = nowMs();
        const int input = input_.idleTimeoutMs(now), frame = screen_.heldFrameDueMs(now);
        if (input < 0) return frame;
        return frame < 0 ? input : std::min(input, frame);
    }

    void serviceSignals() {
        unsigned noted = signals::takeNoted();
        if (noted & signals::SUSPEND) {
            suspend();
            // The continue that woke us is part of the suspension, already repainted.
            noted = (signals::takeNoted() & ~signals::CONTINUE) | signals::RESIZE;
        }
        // Stopped by someone else: whoever had the terminal meanwhile may have
        // changed its modes and its contents.
        if (noted & signals::CONTINUE) screen_.reassert();
        if (noted & (signals::RESIZE | signals::CONTINUE)) refreshSize();
    }

    void suspend() {
        screen_.leave();
        // SIGSTOP rather than the default of SIGTSTP, which the kernel drops for a
        // process whose group has no parent in the session (a program run by a
        // non-interactive shell).
        if (!signals::continuedSinceStop()) raise(SIGSTOP);
        screen_.resume();
    }

    void refreshSize() {
        winsize size{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
            screen_.resize(size.ws_col, size.ws_row);
        } else {
            screen_.invalidate();
        }
    }

    [[noreturn]] void hangUp() {
        restore();
        std::signal(SIGHUP, SIG_DFL);
        raise(SIGHUP);
        std::_Exit(128 + SIGHUP);
    }

    TerminalScreen screen_;
    TtyInput input_{STDIN_FILENO};
    Frame frame_;
};

// Made when first asked for, under the memory guard: made before main, a shortage
// there could only abort.
TerminalBackend& theMachine() {
    static TerminalBackend machine;
    return machine;
}

}  // namespace

int run(int (*program)()) {
    if (!isatty(STDIN_FILENO)) return complain("standard input is not a terminal");
    if (!isatty(STDOUT_FILENO)) return complain("standard output is not a terminal");
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return complain("cannot read the terminal's modes");
    signals::install();
    // Only the character set matters (UTF-8 or not): the other categories would be
    // a dozen more files to read at every start.
    std::setlocale(LC_CTYPE, "");
    // From before the terminal is taken: running out of memory at any moment after
    // is error 203, with the terminal given back first.
    guardMemory();
    TerminalBackend& machine = theMachine();
    setBackend(&machine);
    switch (machine.start()) {
        case TerminalScreen::OpenResult::Open: break;
        case TerminalScreen::OpenResult::UnknownTerminal: return complain(terminfoRefusal(nullptr));
        case TerminalScreen::OpenResult::ModesRefused:
            return complain(std::string("cannot set the terminal's modes: ") + std::strerror(errno));
    }

    resetMachine(machine.monochrome() ? MONOCHROME_DISPLAY : COLOUR_DISPLAY, machine.mouse());
    int exitCode = 0;
    try {
        exitCode = program();
    } catch (const std::bad_alloc&) {
        // A shortage the memory guard did not see (an allocation that asked not to
        // wait for it): the same way out, which takes no memory.
        runtimeError(ERROR_HEAP_OVERFLOW, OUT_OF_MEMORY_LOCATION);
    } catch (...) {
        machine.restore();
        throw;
    }
    machine.restore();
    return exitCode;
}

}  // namespace host::terminal
