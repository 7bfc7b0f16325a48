// The machine on a real terminal: the display through curses, the keyboard and mouse
// through our own decoder, the clock, and every way out putting the terminal back.
//
// The terminal is ours from newterm until restore(); between those the restore bytes
// for a fatal signal are armed, mouse reporting is on (when the terminal has a mouse)
// and nothing of ours writes to standard output except through the screen.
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
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "host/keyboard.h"
#include "host/machine.h"
#include "host/mouse.h"
#include "host/terminal/curses_screen.h"
#include "host/terminal/mouse_terminals.h"
#include "host/terminal/signals.h"
#include "host/terminal/tty_input.h"
#include "host/video.h"

namespace host::terminal {
namespace {

constexpr std::string_view MOUSE_ON = "\033[?1000h\033[?1003h\033[?1006h";
constexpr std::string_view MOUSE_OFF = "\033[?1006l\033[?1003l\033[?1000l";
constexpr int IDLE_WAIT_MS = 10;

void writeTerminal(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t done = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(done));
    }
}

int complain(const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, problem.c_str());
    return 1;
}

std::string unknownTerminal() {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') return "TERM is not set, so the terminal is not known";
    return std::string("the terminal type '") + type + "' is not known";
}

class TerminalBackend final : public Backend {
public:
    bool start(const termios& modes) {
        modes_ = modes;
        const char* noColour = std::getenv("NO_COLOR");
        CursesScreen::Options options;
        options.monochrome = noColour != nullptr && *noColour != '\0';
        if (!screen_.open(stdout, stdin, options)) return false;
        mouse_ = terminalHasMouse(mouseFactsOfThisTerminal());
        setModes();
        refreshSize();
        return true;
    }

    bool monochrome() const { return screen_.colourMode() == ColourMode::Monochrome; }
    bool mouse() const { return mouse_; }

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

    void present() override {
        serviceSignals();
        composeFrame(frame_);
        screen_.draw(frame_);
    }

    void pump() override {
        serviceSignals();
        if (!input_.read(nowMs())) hangUp();
        input_.dispatch(screen_.layout());
        mouse::deliver();
    }

    void idle() override {
        present();
        int wait = IDLE_WAIT_MS;
        if (input_.holding()) {
            const uint64_t now = nowMs(), due = input_.deadline();
            wait = due <= now ? 0 : static_cast<int>(std::min<uint64_t>(due - now, wait));
        }
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals::wakeDescriptor(), POLLIN, 0}};
        if (poll(fds, fds[1].fd >= 0 ? 2 : 1, wait) > 0 && (fds[1].revents & POLLIN)) {
            signals::drainWake();
        }
        pump();
    }

    [[noreturn]] void terminate(int exitCode, const std::string& report) override {
        if (screen_.isOpen()) present();  // without an alternate screen, what stays
        restore();
        if (!report.empty()) {
            std::fprintf(stderr, "%s\n", report.c_str());
            std::fflush(stderr);
        }
        std::exit(exitCode);
    }

    // The terminal as it was found; safe to call more than once.
    void restore() {
        if (!screen_.isOpen()) return;
        signals::setRestoreBytes({});
        if (mouse_) writeTerminal(MOUSE_OFF);
        screen_.close();
        tcsetattr(STDIN_FILENO, TCSANOW, &modes_);
    }

private:
    // Our own modes on top of curses' (which knows nothing of mouse reporting), and
    // the bytes that undo all of it should a fatal signal come.
    void setModes() {
        if (mouse_) writeTerminal(MOUSE_ON);
        std::string restoreBytes = mouse_ ? std::string(MOUSE_OFF) : std::string();
        restoreBytes += screen_.restoreSequence();
        signals::setRestoreBytes(restoreBytes);
    }

    void serviceSignals() {
        unsigned noted = signals::takeNoted();
        if (noted & signals::SUSPEND) {
            suspend();
            // The continue that woke us is part of the suspension, already repainted.
            noted = (signals::takeNoted() & ~signals::CONTINUE) | signals::RESIZE;
        }
        if (noted & signals::CONTINUE) {
            // Stopped by someone else: whoever had the terminal meanwhile may have
            // changed its modes and its contents.
            screen_.reassert();
            setModes();
        }
        if (noted & (signals::RESIZE | signals::CONTINUE)) refreshSize();
    }

    void suspend() {
        signals::setRestoreBytes({});
        if (mouse_) writeTerminal(MOUSE_OFF);
        screen_.leave();
        tcsetattr(STDIN_FILENO, TCSANOW, &modes_);
        // SIGSTOP rather than the default of SIGTSTP, which the kernel drops for a
        // process whose group has no parent in the session (a program run by a
        // non-interactive shell).
        if (!signals::continuedSinceStop()) raise(SIGSTOP);
        screen_.resume();
        setModes();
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

    termios modes_{};
    CursesScreen screen_;
    TtyInput input_{STDIN_FILENO};
    Frame frame_;
    bool mouse_ = false;
};

TerminalBackend machine;

}  // namespace

int run(int (*program)()) {
    if (!isatty(STDIN_FILENO)) return complain("standard input is not a terminal");
    if (!isatty(STDOUT_FILENO)) return complain("standard output is not a terminal");
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return complain("cannot read the terminal's modes");
    signals::install(STDOUT_FILENO, modes);
    std::setlocale(LC_ALL, "");
    if (!machine.start(modes)) return complain(unknownTerminal());

    video::reset(machine.monochrome() ? MONOCHROME_DISPLAY : COLOUR_DISPLAY);
    keyboard::reset();
    mouse::reset();
    mouse::setPresent(machine.mouse());
    setBackend(&machine);
    int exitCode = 0;
    try {
        exitCode = program();
    } catch (...) {
        machine.restore();
        throw;
    }
    machine.restore();
    return exitCode;
}

}  // namespace host::terminal
