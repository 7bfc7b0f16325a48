#pragma once
// Signals while the terminal is ours. Handlers are installed before the screen is
// taken over, and each does only what is safe in a handler:
//
// - SIGINT is the break key: it calls host::signalBreak() and wakes the input wait
//   through the self-pipe below, nothing else.
// - Every other signal whose default action ends the process (SIGPIPE included) writes
//   the restore bytes prepared in advance, puts the saved tty modes back and dies of
//   the same signal. The write gives up after about a second, so a terminal that reads
//   nothing cannot keep the program alive; the modes need no reading terminal. Further
//   fatal signals wait until the restore is done. A signal the program was started
//   with ignored stays ignored.
// - SIGTSTP, SIGCONT and SIGWINCH are noted and wake the input wait through a
//   self-pipe; the pump does the work (suspending, repainting, resizing). SIGTTIN and
//   SIGTTOU sent from outside are a stop like SIGTSTP.
// - The main flow's own way out is the same restore, with every fatal signal held off
//   meanwhile, so that one arriving then neither cuts it short nor finds it undone.
#include <string>
#include <string_view>
#include <termios.h>

namespace host::terminal::signals {

void install();

// What a fatal signal puts back: `plain` or, once chosen, `styled` go to `out`, then
// `modes` to `modesFd`. Set while disarmed; the strings are kept as they are, so a
// handler never sees them change.
void prepareRestore(int out, int modesFd, const termios& modes, std::string plain,
                    std::string styled);
void armRestore(bool armed);       // armed while the terminal is ours
void chooseStyledRestore(bool styled);
// The restore from the main flow, when armed: `first` and `second` (bytes still owed,
// such as a last frame and a cursor move), the bytes prepared, the modes; the bytes
// within RESTORE_LIMIT_MS in all. Disarms it; allocates nothing. False when some
// bytes could not go out in time.
bool restore(std::string_view first = {}, std::string_view second = {});

// How long a fatal signal's restore may wait for a terminal that does not read.
constexpr int RESTORE_LIMIT_MS = 1000;

// The descriptor that becomes readable when a signal was noted.
int wakeDescriptor();

enum : unsigned { SUSPEND = 1, CONTINUE = 2, RESIZE = 4 };
// The signals noted since the last call, as the bits above; empties the self-pipe.
unsigned takeNoted();
// Empties the self-pipe; for a wait that found it readable (a byte can arrive just
// after takeNoted looked, and must not keep waking every wait that follows).
void drainWake();
// A continue came after the latest stop was asked for: stopping now would leave the
// program stopped with nobody to continue it.
bool continuedSinceStop();

}  // namespace host::terminal::signals
