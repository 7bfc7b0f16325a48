#pragma once
// Signals while the terminal is ours. Handlers are installed before the screen is
// taken over, and each does only what is safe in a handler:
//
// - SIGINT is the break key: it calls host::signalBreak() and wakes the input wait
//   through the self-pipe below, nothing else.
// - SIGTERM, SIGHUP, SIGQUIT and the crash signals write the restore bytes prepared
//   in advance, put the saved tty modes back and die of the same signal.
// - SIGTSTP, SIGCONT and SIGWINCH are noted and wake the input wait through a
//   self-pipe; the pump does the work (suspending, repainting, resizing).
#include <string_view>
#include <termios.h>

namespace host::terminal::signals {

// Installs the handlers; `tty` is the terminal's descriptor and `modes` what its
// modes must be when the program ends.
void install(int tty, const termios& modes);

// The bytes a fatal signal writes to the terminal: set once the screen is up, cleared
// (empty) once it has been restored.
void setRestoreBytes(std::string_view bytes);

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
