#pragma once
// The one way bytes go to the terminal. Usable inside a signal handler: it takes no
// locks and allocates nothing.
#include <cstddef>
#include <poll.h>
#include <sys/types.h>

namespace host::terminal {

// The system calls the writer makes; a test puts its own in their place.
struct OutputCalls {
    ssize_t (*write)(int fd, const void* bytes, size_t count);
    int (*poll)(pollfd* fds, nfds_t count, int timeoutMs);
    // Monotonic milliseconds, for a writer with a time limit.
    long long (*nowMs)();
};
const OutputCalls& systemOutputCalls();

// Writes every byte: a short write goes on where it stopped, an interrupted call is
// made again, and a terminal that cannot take more now (EAGAIN) is waited for with
// poll. It gives up only on a real error, or, with a limit of `limitMs` >= 0, once
// waiting for room has taken that long. True when every byte went out.
bool writeAll(int fd, const char* bytes, size_t count, int limitMs = -1,
              const OutputCalls& calls = systemOutputCalls());

}  // namespace host::terminal
