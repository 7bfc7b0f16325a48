/*
 * Polls the terminal's descriptor, feeds its bytes to the decoder and hands the decoded events on
 * to the keyboard and mouse code. read() fills the decoder without blocking and dispatch() empties
 * it; keyOrPressWaiting() reads and looks, but leaves the events for dispatch(). idleTimeoutMs()
 * tells how long a caller may sleep between them.
 */
#include "host/terminal/tty_input.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <unistd.h>

#include "host/keyboard.h"
#include "host/mouse.h"

namespace host::terminal {
namespace {

// A flood of bytes (a paste, a storm of mouse motion) is taken in slices, so the
// program gets to present between them.
constexpr int MAX_READS_PER_CALL = 16;

}  // namespace

bool TtyInput::read(uint64_t nowMs) {
    bool arrived = false;
    // An interrupted call uses up a turn too, so one call takes at most 16 × 4,096 = 65,536 bytes.
    for (int reads = 0; reads < MAX_READS_PER_CALL; ++reads) {
        pollfd waiting{fd_, POLLIN, 0};
        const int ready = poll(&waiting, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        // A hang-up with bytes still unread sets POLLIN as well, so those are read before false is
        // returned.
        if ((waiting.revents & POLLIN) == 0) return false;  // hang-up or error only
        unsigned char bytes[4096];
        const ssize_t count = ::read(fd_, bytes, sizeof bytes);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) return false;
        decoder_.feed(bytes, static_cast<size_t>(count), nowMs);
        arrived = true;
    }
    // Only when nothing came in: new bytes may complete what the decoder holds.
    if (!arrived && decoder_.holding() && nowMs >= decoder_.deadline()) decoder_.timeout(nowMs);
    return true;
}

int TtyInput::idleTimeoutMs(uint64_t nowMs) const {
    if (host::mouse::reportsPending() || !decoder_.decoded().empty()) return 0;
    int timeout = -1;
    int x = 0, y = 0;
    uint16_t buttons = 0;
    host::mouse::state(x, y, buttons);
    if (buttons != 0) timeout = HELD_BUTTON_POLL_MS;
    if (decoder_.holding()) {
        const uint64_t due = decoder_.deadline();
        // Compared before subtracting, as the unsigned difference would wrap once the deadline has
        // passed.
        const int left = due <= nowMs ? 0 : static_cast<int>(std::min<uint64_t>(due - nowMs, INT_MAX));
        if (timeout < 0 || left < timeout) timeout = left;
    }
    return timeout;
}

bool TtyInput::keyOrPressWaiting(uint64_t nowMs) {
    // A hang-up found here is found again by the next pump.
    (void)read(nowMs);
    int x = 0, y = 0;
    uint16_t before = 0;
    host::mouse::state(x, y, before);
    for (const InputEvent& event : decoder_.decoded()) {
        if (event.kind == InputEvent::Kind::StatusAnswer || event.kind == InputEvent::Kind::CursorReport) continue;
        if (event.kind == InputEvent::Kind::Key || event.kind == InputEvent::Kind::Paste) return true;
        // A press is a bit the report before did not have: 1 then 3 gives 3 & ~1 = 2, while motion
        // with 1 held, or a release, gives 0.
        if ((event.buttons & ~before) != 0) return true;
        before = event.buttons;
    }
    return false;
}

void TtyInput::dispatch(const Layout& layout) {
    InputEvent event;
    while (decoder_.next(event)) {
        if (event.kind == InputEvent::Kind::StatusAnswer) {
            ++statusAnswers_;
            continue;
        }
        if (event.kind == InputEvent::Kind::CursorReport) {
            reportedRow_ = event.row;
            reportedColumn_ = event.column;
            continue;
        }
        if (event.kind == InputEvent::Kind::Key) {
            if (layout.fits) keyboard::push(event.key);
            continue;
        }
        if (event.kind == InputEvent::Kind::Paste) {
            if (layout.fits) keyboard::pushPaste(event.text);
            continue;
        }
        notePointerReport(layout, event.column, event.row);
        // Reports with no button down still pass, or a button pressed while the screen fitted
        // would stay down.
        if (!layout.fits && event.buttons != 0) continue;
        int x = 0, y = 0;
        mousePixels(layout, event.column, event.row, x, y);
        mouse::report(event.buttons, x, y);
    }
}

}  // namespace host::terminal
