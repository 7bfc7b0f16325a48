#include "host/terminal/signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "host/machine.h"
#include "host/terminal/tty_output.h"

namespace host::terminal::signals {
namespace {

// Every signal whose default action ends the process, but the break key and the one
// that cannot be caught.
std::vector<int> fatalSignals() {
    std::vector<int> list = {SIGHUP,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,
                             SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM, SIGXCPU,
                             SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS};
#ifdef SIGSTKFLT
    list.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
    list.push_back(SIGPWR);
#endif
#ifdef SIGIO
    list.push_back(SIGIO);
#endif
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) list.push_back(signal);
#endif
    return list;
}

int outDescriptor = -1;
int modesDescriptor = -1;
termios savedModes{};
std::string plainBytes, styledBytes;
std::atomic<bool> armed{false};
std::atomic<bool> styled{false};

int wakePipe[2] = {-1, -1};
std::atomic<unsigned> noted{0};
// Continues counted, and the count when the latest stop was asked for: a continue
// that comes while the stop is being prepared means the stop is over already.
std::atomic<unsigned> continues{0};
std::atomic<unsigned> continuesAtStop{0};

void restoreNow() {
    if (!armed.exchange(false) || outDescriptor < 0) return;
    const std::string& bytes = styled.load() ? styledBytes : plainBytes;
    // Without blocking, so the limit holds even on a descriptor that blocks; its
    // flags are shared with the shell, so they are put back.
    const int flags = fcntl(outDescriptor, F_GETFL);
    if (flags >= 0) fcntl(outDescriptor, F_SETFL, flags | O_NONBLOCK);
    writeAll(outDescriptor, bytes.data(), bytes.size(), RESTORE_LIMIT_MS);
    if (flags >= 0) fcntl(outDescriptor, F_SETFL, flags);
    while (tcsetattr(modesDescriptor, TCSANOW, &savedModes) != 0 && errno == EINTR) {
    }
}

void onFatal(int signal) {
    restoreNow();
    // The default action, then the signal unblocked: it ends the process the way it
    // would have without us.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    _exit(128 + signal);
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

void handle(int signal, void (*handler)(int), int flags, const sigset_t& mask) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = mask;
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

bool ignored(int signal) {
    struct sigaction now {};
    return sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

}  // namespace

void install() {
    if (wakePipe[0] < 0 && pipe(wakePipe) == 0) {
        for (int fd : wakePipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    const std::vector<int> fatal = fatalSignals();
    sigset_t allFatal;
    sigemptyset(&allFatal);
    for (int signal : fatal) sigaddset(&allFatal, signal);
    for (int signal : fatal) {
        if (!ignored(signal)) handle(signal, onFatal, 0, allFatal);
    }
    sigset_t none;
    sigemptyset(&none);
    handle(SIGINT, onBreak, SA_RESTART, none);
    handle(SIGTSTP, onNoted, SA_RESTART, none);
    handle(SIGCONT, onNoted, SA_RESTART, none);
    handle(SIGWINCH, onNoted, SA_RESTART, none);
}

void prepareRestore(int out, int modesFd, const termios& modes, std::string plain,
                    std::string styledVersion) {
    armed.store(false);
    outDescriptor = out;
    modesDescriptor = modesFd;
    savedModes = modes;
    plainBytes = std::move(plain);
    styledBytes = std::move(styledVersion);
    styled.store(false);
}

void armRestore(bool on) { armed.store(on && outDescriptor >= 0); }
void chooseStyledRestore(bool on) { styled.store(on); }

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
