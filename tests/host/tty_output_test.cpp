// The writer every terminal byte goes through, on system calls the test plays: what
// a terminal does when it is slow, full or gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <string>
#include <vector>

#include "host/terminal/tty_output.h"

namespace {

using host::terminal::OutputCalls;
using host::terminal::writeAll;

// One step of the terminal's side: a write takes `accept` bytes (or fails with
// `error`); a poll reports `ready` after `waitedMs` of the virtual clock.
struct Step {
    enum Kind { Write, Poll } kind;
    long accept = 0;
    int error = 0;
    // A value of 0 plays a poll that timed out: fakePoll then returns 0 instead of 1.
    short ready = POLLOUT;
    int waitedMs = 0;
};

// The fake calls and the tests share these globals. Each fake call takes the front step, so the
// order of the script is the order of calls the writer must make.
std::deque<Step> script;
std::string written;
long long clockMs = 0;
std::vector<int> pollTimeouts;

Step next(Step::Kind kind) {
    EXPECT_FALSE(script.empty()) << "a call the script did not expect";
    // With nothing left to play, the answer is an EIO failure, so the writer gets an error to stop
    // on and the empty deque is not popped.
    if (script.empty()) return Step{kind, 0, EIO};
    Step step = script.front();
    script.pop_front();
    EXPECT_EQ(step.kind, kind);
    return step;
}

ssize_t fakeWrite(int, const void* bytes, size_t count) {
    const Step step = next(Step::Write);
    if (step.error != 0) {
        errno = step.error;
        return -1;
    }
    // The smaller of the two is taken, so a step of 100 means "all that is left".
    const size_t taken = std::min(count, static_cast<size_t>(step.accept));
    written.append(static_cast<const char*>(bytes), taken);
    return static_cast<ssize_t>(taken);
}

int fakePoll(pollfd* fds, nfds_t, int timeoutMs) {
    pollTimeouts.push_back(timeoutMs);
    const Step step = next(Step::Poll);
    // Time passes only in a poll, so a wait of a minute costs the test nothing.
    clockMs += step.waitedMs;
    if (step.error != 0) {
        errno = step.error;
        return -1;
    }
    fds[0].revents = step.ready;
    return step.ready != 0 ? 1 : 0;
}

long long fakeNow() { return clockMs; }

constexpr OutputCalls FAKE{fakeWrite, fakePoll, fakeNow};

class WriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        script.clear();
        written.clear();
        pollTimeouts.clear();
        clockMs = 0;
    }
    bool write(const std::string& bytes, int limitMs = -1) {
        const bool whole = writeAll(1, bytes.data(), bytes.size(), limitMs, FAKE);
        EXPECT_TRUE(script.empty()) << "calls the writer never made";
        return whole;
    }
};

TEST_F(WriterTest, AShortWriteGoesOnWhereItStopped) {
    // Seven bytes go out: three, none in the interrupted call, then the last four.
    script = {{Step::Write, 3}, {Step::Write, 0, EINTR}, {Step::Write, 100}};
    EXPECT_TRUE(write("\033[2J\033[H"));
    EXPECT_EQ(written, "\033[2J\033[H");
}

TEST_F(WriterTest, AFullTerminalIsWaitedForAsLongAsItTakes) {
    // After the poll broken off by EINTR the script expects another write, not a second poll.
    script = {{Step::Write, 4},
              {Step::Write, 0, EAGAIN},
              {Step::Poll, 0, 0, POLLOUT, 60000},  // a minute before it reads again
              {Step::Write, 0, EWOULDBLOCK},
              {Step::Poll, 0, EINTR},
              {Step::Write, 0, EAGAIN},
              {Step::Poll, 0, 0, POLLOUT},
              {Step::Write, 100}};
    EXPECT_TRUE(write("page one"));
    EXPECT_EQ(written, "page one");
    for (int timeout : pollTimeouts) EXPECT_EQ(timeout, -1);
}

TEST_F(WriterTest, ARealErrorEndsTheWrite) {
    struct Case {
        const char* what;
        std::deque<Step> steps;
    };
    // In the hang-up case fakePoll still returns 1, so the writer has to look at revents: going by
    // the count alone it would write again, a call the script lacks.
    const Case cases[] = {
        {"the terminal went away", {{Step::Write, 2}, {Step::Write, 0, EIO}}},
        {"nothing taken, no error", {{Step::Write, 0}}},
        {"the wait failed", {{Step::Write, 0, EAGAIN}, {Step::Poll, 0, EBADF}}},
        {"hung up while full", {{Step::Write, 0, EAGAIN}, {Step::Poll, 0, 0, POLLHUP}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture runs this once per test, not per case, so what the case before left in the
        // globals is cleared by hand.
        SetUp();
        script = c.steps;
        EXPECT_FALSE(write("frame"));
    }
}

TEST_F(WriterTest, WithALimitTheWaitsForRoomShareIt) {
    // The limit covers the waits together: the first uses 700 of the 1000 ms, so the second may
    // last only 300. The byte taken in between does not start the limit anew.
    script = {{Step::Write, 1},
              {Step::Write, 0, EAGAIN},
              {Step::Poll, 0, 0, POLLOUT, 700},
              {Step::Write, 1},
              {Step::Write, 0, EAGAIN},
              {Step::Poll, 0, 0, 0, 300}};
    EXPECT_FALSE(write("restore", 1000));
    EXPECT_EQ(written, "re");
    EXPECT_EQ(pollTimeouts, (std::vector<int>{1000, 300}));
}

}  // namespace
