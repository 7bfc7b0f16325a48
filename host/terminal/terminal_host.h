#pragma once
// The real machine: the controlling terminal, driven through its terminfo description.
namespace host::terminal {

// Checks that standard input and output are a terminal, takes the terminal over,
// installs the terminal backend and runs `program`; the terminal is restored on every
// way out. Returns the exit code (or never returns: exits via the backend).
int run(int (*program)());

}  // namespace host::terminal
