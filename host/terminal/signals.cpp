#include "host/terminal/signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "host/machine.h"
#include "host/terminal/tty_output.h"

#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
#include <sys/syscall.h>
#define QUILLORY_KERNEL_SIGNALS 1
#endif

namespace host::terminal::signals {
namespace {

// Every signal whose default action ends the process, but the break key and the one
// that cannot be caught. 32 and 33 are among them; glibc keeps them for its threads
// and refuses them to sigaction, so they are set through the kernel's own call (a
// program of one thread, which never cancels a thread, leaves them unused).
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
#ifdef QUILLORY_KERNEL_SIGNALS
    for (int signal = 32; signal < SIGRTMIN; ++signal) list.push_back(signal);
#endif
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) list.push_back(signal);
#endif
    return list;
}

// ---- Dispositions and masks, through the kernel where glibc would refuse a signal ----

#ifdef QUILLORY_KERNEL_SIGNALS
using KernelMask = uint64_t;
struct KernelAction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    KernelMask mask;
};
KernelMask bitOf(int signal) { return KernelMask{1} << (signal - 1); }

// How glibc returns from a handler (its restorer and the flag that names it): taken
// from a signal it set, and used for those set here.
unsigned long restorerFlags = 0;
void (*restorer)() = nullptr;

bool kernelAction(int signal, const KernelAction* action, KernelAction* old) {
    return syscall(SYS_rt_sigaction, signal, action, old, sizeof(KernelMask)) == 0;
}

bool kernelMask(int how, const KernelMask* mask, KernelMask* old) {
    return syscall(SYS_rt_sigprocmask, how, mask, old, sizeof(KernelMask)) == 0;
}

KernelMask fatalMask = 0;

void setHandler(int signal, void (*handler)(int)) {
    const KernelAction action{handler, restorerFlags, restorer, fatalMask};
    kernelAction(signal, &action, nullptr);
}

bool ignored(int signal) {
    KernelAction now{};
    return kernelAction(signal, nullptr, &now) && now.handler == SIG_IGN;
}

void unblock(int signal) {
    const KernelMask only = bitOf(signal);
    kernelMask(SIG_UNBLOCK, &only, nullptr);
}

void sendSelf(int signal) { syscall(SYS_tgkill, getpid(), gettid(), signal); }

// Holds every fatal signal off while the main flow restores; `saved` puts back.
struct HeldSignals {
    KernelMask saved = 0;
    HeldSignals() { kernelMask(SIG_BLOCK, &fatalMask, &saved); }
    ~HeldSignals() { kernelMask(SIG_SETMASK, &saved, nullptr); }
};

void learnRestorer() {
    KernelAction glibcs{};
    if (kernelAction(SIGWINCH, nullptr, &glibcs)) {
        restorerFlags = glibcs.flags & ~static_cast<unsigned long>(SA_SIGINFO | SA_RESTART | SA_NODEFER | SA_RESETHAND);
        restorer = glibcs.restorer;
    }
}
#else
sigset_t fatalMask;

void setHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = fatalMask;
    sigaction(signal, &action, nullptr);
}

bool ignored(int signal) {
    struct sigaction now {};
    return sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

void unblock(int signal) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

void sendSelf(int signal) { raise(signal); }

struct HeldSignals {
    sigset_t saved;
    HeldSignals() { sigprocmask(SIG_BLOCK, &fatalMask, &saved); }
    ~HeldSignals() { sigprocmask(SIG_SETMASK, &saved, nullptr); }
};

void learnRestorer() {}
#endif

// ---- The restore ---------------------------------------------------------------------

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

// `first`, `second` and the bytes prepared, within RESTORE_LIMIT_MS in all; then the
// modes, which need no reading terminal. True when every byte went out.
bool putBack(std::string_view first, std::string_view second) {
    const std::string& bytes = styled.load() ? styledBytes : plainBytes;
    // Without blocking, so the limit holds even on a descriptor that blocks; its
    // flags are shared with the shell, so they are put back.
    const int flags = fcntl(outDescriptor, F_GETFL);
    if (flags >= 0) fcntl(outDescriptor, F_SETFL, flags | O_NONBLOCK);
    const OutputCalls& calls = systemOutputCalls();
    const long long deadline = calls.nowMs() + RESTORE_LIMIT_MS;
    bool whole = true;
    for (const std::string_view part : {first, second, std::string_view(bytes)}) {
        const long long left = deadline - calls.nowMs();
        if (part.empty()) continue;
        whole = whole && left > 0 && writeAll(outDescriptor, part.data(), part.size(), static_cast<int>(left));
    }
    if (flags >= 0) fcntl(outDescriptor, F_SETFL, flags);
    while (tcsetattr(modesDescriptor, TCSANOW, &savedModes) != 0 && errno == EINTR) {
    }
    return whole;
}

void onFatal(int signal) {
    // Every fatal signal is held off while this runs, so the restore is never cut short.
    if (armed.exchange(false) && outDescriptor >= 0) putBack({}, {});
    // The default action, then the signal unblocked: it ends the process the way it
    // would have without us.
    setHandler(signal, SIG_DFL);
    sendSelf(signal);
    unblock(signal);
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

// SIGTTIN and SIGTTOU sent by someone are a stop, as SIGTSTP is. Sent by the kernel
// they mean the program touched the terminal from the background: it stops there
// and then, as it would without us, and goes on where it was when continued.
void onTerminalStop(int, siginfo_t* info, void*) {
    if (info != nullptr && info->si_code == SI_KERNEL) {
        const int saved = errno;
        kill(getpid(), SIGSTOP);
        errno = saved;
        return;
    }
    onNoted(SIGTSTP);
}

void handle(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void install() {
    if (wakePipe[0] < 0 && pipe(wakePipe) == 0) {
        for (int fd : wakePipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    handle(SIGINT, onBreak, SA_RESTART);
    handle(SIGTSTP, onNoted, SA_RESTART);
    handle(SIGCONT, onNoted, SA_RESTART);
    handle(SIGWINCH, onNoted, SA_RESTART);
    for (const int signal : {SIGTTIN, SIGTTOU}) {
        struct sigaction action {};
        action.sa_sigaction = onTerminalStop;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_SIGINFO;
        sigaction(signal, &action, nullptr);
    }
    learnRestorer();
    const std::vector<int> fatal = fatalSignals();
#ifdef QUILLORY_KERNEL_SIGNALS
    for (int signal : fatal) fatalMask |= bitOf(signal);
#else
    sigemptyset(&fatalMask);
    for (int signal : fatal) sigaddset(&fatalMask, signal);
#endif
    for (int signal : fatal) {
        if (!ignored(signal)) setHandler(signal, onFatal);
    }
    // A signal that whoever started us left blocked would wait for ever, and the way
    // out it stands for would never come.
    for (int signal : fatal) {
        if (!ignored(signal)) unblock(signal);
    }
    for (int signal : {SIGINT, SIGTSTP, SIGCONT, SIGWINCH, SIGTTIN, SIGTTOU}) unblock(signal);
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

bool restore(std::string_view first, std::string_view second) {
    const HeldSignals held;
    if (!armed.load()) return true;
    const bool whole = putBack(first, second);
    armed.store(false);
    return whole;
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
