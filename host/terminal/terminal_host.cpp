// The machine on a real terminal: the display through our renderer, the keyboard and mouse
// through our own decoder, the clock, and every way out putting the terminal back.
//
// The terminal is ours from the screen's open until restore(); between those the restore bytes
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
#include "host/terminal/mouse_terminals.h"
#include "host/terminal/signals.h"
#include "host/terminal/terminal_screen.h"
#include "host/terminal/tty_input.h"
#include "host/video.h"

namespace host::terminal {
namespace {

constexpr std::string_view MOUSE_ON = "\033[?1000h\033[?1003h\033[?1006h";
constexpr std::string_view MOUSE_OFF = "\033[?1006l\033[?1003l\033[?1000l";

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


class TerminalBackend final : public Backend {
public:
    bool start(const termios& modes) {
        modes_ = modes;
        TerminalScreen::Options options;
        options.colours.noColor = std::getenv("NO_COLOR");
        options.colours.chosen = std::getenv("QUILLORY_COLORS");
        options.colours.colorTerm = std::getenv("COLORTERM");
        options.colours.term = std::getenv("TERM");
        options.colours.xtermVersion = std::getenv("XTERM_VERSION");
        options.colours.insideGnuScreen = insideGnuScreen();
        if (!screen_.open(stdout, stdin, options)) return false;
        mouse_ = terminalHasMouse(mouseFactsOf(screen_.terminfo()));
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

    // A frame the terminal already shows is not drawn again: an idle that woke for
    // input which changed nothing (a key the screen ignores) costs no output.
    void present() override {
        serviceSignals();
        composeFrame(frame_);
        if (drawnValid_ && frame_ == drawn_) return;
        screen_.draw(frame_);
        drawn_ = frame_;
        drawnValid_ = true;
        if (screen_.takeRestoreChange()) signals::setRestoreBytes(restoreBytes());
    }

    void pump() override {
        serviceSignals();
        if (!input_.read(nowMs())) hangUp();
        input_.dispatch(screen_.layout());
        mouse::deliver();
    }

    // Blocks until a byte, a signal or the next deadline: a reader nobody uses does
    // not wake at all.
    void idle() override {
        present();
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals::wakeDescriptor(), POLLIN, 0}};
        if (poll(fds, fds[1].fd >= 0 ? 2 : 1, input_.idleTimeoutMs(nowMs())) > 0 &&
            (fds[1].revents & POLLIN)) {
            signals::drainWake();
        }
        pump();
    }

    [[noreturn]] void terminate(int exitCode, const std::string& report) override {
        // The last frame matters only where it stays: on an alternate screen it would
        // be thrown away at once, and its cursor would change the terminal's style.
        if (screen_.isOpen() && screen_.lastFrameStays()) present();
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
    // Mouse reporting on top of the screen's modes, and the bytes that undo all of
    // it should a fatal signal come.
    void setModes() {
        if (mouse_) writeTerminal(MOUSE_ON);
        signals::setRestoreBytes(restoreBytes());
    }

    std::string restoreBytes() const {
        std::string bytes = mouse_ ? std::string(MOUSE_OFF) : std::string();
        return bytes + screen_.restoreSequence();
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
        if (noted != 0) drawnValid_ = false;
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
        drawnValid_ = false;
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
    TerminalScreen screen_;
    TtyInput input_{STDIN_FILENO};
    Frame frame_;
    Frame drawn_;  // the frame last drawn, while drawnValid_
    bool drawnValid_ = false;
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
    // Only the character set matters (UTF-8 or not): the other categories would be
    // a dozen more files to read at every start.
    std::setlocale(LC_CTYPE, "");
    if (!machine.start(modes)) return complain(terminfoRefusal(nullptr));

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
