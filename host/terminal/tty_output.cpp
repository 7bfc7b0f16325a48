/*
 * Writes a whole buffer to a descriptor that may be non-blocking, alternating write with a poll
 * for room. The system calls come in through a table, so the loop can run against substitutes.
 */
#include "host/terminal/tty_output.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace host::terminal {
namespace {

long long monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

constexpr OutputCalls SYSTEM_CALLS{::write, ::poll, monotonicMs};

}  // namespace

const OutputCalls& systemOutputCalls() { return SYSTEM_CALLS; }

bool writeAll(int fd, const char* bytes, size_t count, int limitMs, const OutputCalls& calls) {
    // The deadline is fixed once, so partial writes do not extend it: with a limit of 200 and 150
    // ms gone, poll gets 50. The clock is read only when write finds no room.
    const long long deadline = limitMs >= 0 ? calls.nowMs() + limitMs : 0;
    while (count > 0) {
        const ssize_t done = calls.write(fd, bytes, count);
        if (done > 0) {
            bytes += done;
            count -= static_cast<size_t>(done);
            continue;
        }
        if (done < 0 && errno == EINTR) continue;
        if (done == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        int timeout = -1;
        if (limitMs >= 0) {
            const long long left = deadline - calls.nowMs();
            if (left <= 0) return false;
            timeout = static_cast<int>(left);
        }
        pollfd room{fd, POLLOUT, 0};
        const int ready = calls.poll(&room, 1, timeout);
        if (ready < 0 && errno != EINTR) return false;
        if (ready == 0 && limitMs >= 0) return false;
        // poll would return at once each time for such a descriptor, so going round again would
        // spin.
        if (ready > 0 && (room.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 &&
            (room.revents & POLLOUT) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace host::terminal
