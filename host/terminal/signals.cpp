#include "host/terminal/signals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "host/machine.h"

namespace host::terminal::signals {
namespace {

constexpr int FATAL_SIGNALS[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGABRT, SIGFPE};

int ttyDescriptor = -1;
termios ttyModes{};
bool ttyModesKnown = false;

// Written only outside handlers; a handler sees either no bytes or complete ones.
char restoreBytes[1024];
std::atomic<size_t> restoreLength{0};

int wakePipe[2] = {-1, -1};
std::atomic<unsigned> noted{0};
// Continues counted, and the count when the latest stop was asked for: a continue
// that comes while the stop is being prepared means the stop is over already.
std::atomic<unsigned> continues{0};
std::atomic<unsigned> continuesAtStop{0};

void writeAll(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t done = write(fd, bytes, count);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return;
        bytes += done;
        count -= static_cast<size_t>(done);
    }
}

void onFatal(int signal) {
    const size_t length = restoreLength.exchange(0);
    if (length > 0 && ttyDescriptor >= 0) writeAll(ttyDescriptor, restoreBytes, length);
    if (ttyModesKnown && ttyDescriptor >= 0) tcsetattr(ttyDescriptor, TCSANOW, &ttyModes);
    // The handler was reset to the default on entry; once this returns, the signal
    // raised here ends the process the way it would have without us.
    raise(signal);
}

void wake() {
    if (wakePipe[1] < 0) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(wakePipe[1], &byte, 1);
}

void onBreak(int) {
    const int saved = errno;
    host::signalBreak();
    // A break that comes just before the idle wait begins must end it all the same.
    wake();
    errno = saved;
}

void onNoted(int signal) {
    const int saved = errno;
    // A continue that comes before a noted stop was acted on cancels it: stopping
    // then would leave the program stopped with nobody left to continue it.
    if (signal == SIGCONT) {
        continues.fetch_add(1);
        noted.fetch_and(~unsigned{SUSPEND});
    }
    if (signal == SIGTSTP) continuesAtStop.store(continues.load());
    noted.fetch_or(signal == SIGTSTP ? SUSPEND : signal == SIGCONT ? CONTINUE : RESIZE);
    wake();
    errno = saved;
}

void handle(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void install(int tty, const termios& modes) {
    ttyDescriptor = tty;
    ttyModes = modes;
    ttyModesKnown = true;
    if (wakePipe[0] < 0 && pipe(wakePipe) == 0) {
        for (int fd : wakePipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    for (int signal : FATAL_SIGNALS) handle(signal, onFatal, SA_RESETHAND);
    handle(SIGINT, onBreak, SA_RESTART);
    handle(SIGTSTP, onNoted, SA_RESTART);
    handle(SIGCONT, onNoted, SA_RESTART);
    handle(SIGWINCH, onNoted, SA_RESTART);
}

void setRestoreBytes(std::string_view bytes) {
    restoreLength.store(0);
    const size_t length = std::min(bytes.size(), sizeof restoreBytes);
    if (length == 0) return;
    std::memcpy(restoreBytes, bytes.data(), length);
    restoreLength.store(length);
}

int wakeDescriptor() { return wakePipe[0]; }

unsigned takeNoted() {
    if (noted.load() == 0) return 0;  // the common case costs no system call
    drainWake();
    return noted.exchange(0);
}

void drainWake() {
    char drain[64];
    while (wakePipe[0] >= 0 && read(wakePipe[0], drain, sizeof drain) > 0) {
    }
}

bool continuedSinceStop() { return continues.load() != continuesAtStop.load(); }

}  // namespace host::terminal::signals
