#include "host/terminal/terminal_host.h"

namespace host::terminal {

int run(int (*program)()) { return program(); }

}  // namespace host::terminal
