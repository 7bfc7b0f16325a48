// The terminal's bytes into the machine: through a pipe standing in for the tty, the
// keys land in the keyboard buffer and the mouse in the driver, relative to where the
// screen stands; a lone Esc waits for its quiet time; a hang-up is noticed.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <unistd.h>

#include "host/terminal/mouse_terminals.h"
#include "host/terminal/tty_input.h"
#include "support/host_fixture.h"

namespace {

using host::terminal::TtyInput;

class TerminalInput : public HostFixture {
protected:
    TerminalInput() { withMouse = true; }

    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_EQ(pipe(ends), 0);
        ASSERT_TRUE(host::mouse::resetDriver());
    }
    void TearDown() override {
        close(ends[0]);
        if (ends[1] >= 0) close(ends[1]);
        HostFixture::TearDown();
    }

    void send(const std::string& bytes) {
        ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    int ends[2] = {-1, -1};
};

TEST_F(TerminalInput, KeysReachTheKeyboardBuffer) {
    TtyInput tty(ends[0]);
    send("\x1b[Aa\x1b[6;5~");
    ASSERT_TRUE(tty.read(0));
    tty.dispatch(host::terminal::layoutFor(80, 25));
    EXPECT_EQ(host::keyboard::take(), 0x4800);
    EXPECT_EQ(host::keyboard::take(), 0x1E61);
    EXPECT_EQ(host::keyboard::take(), 0x7600);
    EXPECT_FALSE(host::keyboard::waiting());
}

std::string typed() {
    std::string got;
    while (host::keyboard::waiting()) got += static_cast<char>(host::keyboard::take() & 0xFF);
    return got;
}

// As on the PC, 15 keys wait and the rest of a burst is lost: a flood cannot keep
// the Esc typed after it waiting behind minutes of keys.
TEST_F(TerminalInput, AFloodOfKeysFillsTheBufferAndTheRestIsLost) {
    TtyInput tty(ends[0]);
    std::string burst;
    for (int i = 0; i < 100; ++i) burst += static_cast<char>('a' + i % 26);
    send(burst);
    ASSERT_TRUE(tty.read(0));
    tty.dispatch(host::terminal::layoutFor(80, 25));
    EXPECT_EQ(typed(), burst.substr(0, host::keyboard::CAPACITY));
    tty.dispatch(host::terminal::layoutFor(80, 25));
    EXPECT_EQ(typed(), "");
    send("\x1b[A");
    ASSERT_TRUE(tty.read(0));
    tty.dispatch(host::terminal::layoutFor(80, 25));
    EXPECT_EQ(host::keyboard::take(), 0x4800);
}

// A paste is typed only where text is asked for; elsewhere it goes as a whole, and
// the keys around it stay.
TEST_F(TerminalInput, APasteIsTypedOnlyWherePastesAreAccepted) {
    TtyInput tty(ends[0]);
    const std::string paste = "\x1b[200~" + std::string(20000, 'n') + "/\r\x1b[201~";
    send("a" + paste + "b");
    ASSERT_TRUE(tty.read(0));
    tty.dispatch(host::terminal::layoutFor(80, 25));
    EXPECT_EQ(typed(), "ab");

    // One literal: g++ 12 at -O3 takes a literal added to a string here for an
    // overlapping copy (-Wrestrict).
    send("c\x1b[200~find me\x1b[201~d");
    ASSERT_TRUE(tty.read(0));
    tty.dispatch(host::terminal::layoutFor(80, 25));
    EXPECT_EQ(host::keyboard::take() & 0xFF, 'c');
    host::keyboard::acceptPastes(true);
    EXPECT_EQ(host::keyboard::peek(), 0x2166);  // f, with its key's scan code
    EXPECT_EQ(typed(), "find med");
    host::keyboard::acceptPastes(false);

    send("\x1b[200~left over\x1b[201~");
    ASSERT_TRUE(tty.read(0));
    tty.dispatch(host::terminal::layoutFor(80, 25));
    host::keyboard::acceptPastes(true);
    EXPECT_EQ(host::keyboard::take() & 0xFF, 'l');
    host::keyboard::acceptPastes(false);
    EXPECT_FALSE(host::keyboard::waiting());
}

// Behind the notice of a terminal too small nothing can be aimed at: keys, pastes
// and presses go; a release passes, so no button stays down.
TEST_F(TerminalInput, NothingActsBehindTheNoticeOfATerminalTooSmall) {
    TtyInput tty(ends[0]);
    send("x\r\r\x1b[200~text\x1b[201~\x1b[<0;10;5M");
    ASSERT_TRUE(tty.read(0));
    tty.dispatch(host::terminal::layoutFor(79, 25));
    host::mouse::deliver();
    host::keyboard::acceptPastes(true);
    EXPECT_FALSE(host::keyboard::waiting());
    host::keyboard::acceptPastes(false);
    int x = 0, y = 0;
    uint16_t buttons = 0;
    host::mouse::state(x, y, buttons);
    EXPECT_EQ(buttons, 0);
}

TEST_F(TerminalInput, LoneEscIsTheEscKeyAfterItsQuietTime) {
    TtyInput tty(ends[0]);
    send("\x1b");
    ASSERT_TRUE(tty.read(100));
    tty.dispatch(host::terminal::layoutFor(80, 25));
    EXPECT_FALSE(host::keyboard::waiting());
    ASSERT_TRUE(tty.holding());
    ASSERT_TRUE(tty.read(tty.deadline()));
    tty.dispatch(host::terminal::layoutFor(80, 25));
    EXPECT_EQ(host::keyboard::take(), 0x011B);
}

TEST_F(TerminalInput, MouseIsRelativeToTheScreen) {
    TtyInput tty(ends[0]);
    send("\x1b[<0;12;10M");  // terminal cell 12,10 is screen cell 2,3 in a 100x40 terminal
    ASSERT_TRUE(tty.read(0));
    tty.dispatch(host::terminal::layoutFor(100, 40));
    host::mouse::deliver();
    int x = 0, y = 0;
    uint16_t buttons = 0;
    host::mouse::state(x, y, buttons);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(x, 1 * 8);
    EXPECT_EQ(y, 2 * 8);
}

// A press report for a button already down (qterminal's menu kept its release) reaches
// the driver as the lost release and then a new press, each seen by its own delivery.
TEST_F(TerminalInput, APressAgainReachesTheDriverAsReleaseThenPress) {
    TtyInput tty(ends[0]);
    send("\x1b[<2;5;5M\x1b[<2;6;6M");
    ASSERT_TRUE(tty.read(0));
    tty.dispatch(host::terminal::layoutFor(80, 25));
    std::vector<uint16_t> states;
    while (host::mouse::deliver()) {
        int x = 0, y = 0;
        uint16_t buttons = 0;
        host::mouse::state(x, y, buttons);
        states.push_back(buttons);
    }
    EXPECT_EQ(states, (std::vector<uint16_t>{2, 0, 2}));
}

// Our pointer stays hidden until the terminal's bytes say where its own pointer is.
TEST_F(TerminalInput, TheFirstMotionReportBringsThePointer) {
    host::terminal::resetPointerReports();
    host::mouse::show();
    host::terminal::Frame frame;
    const int cell = 9 * host::SCREEN_COLUMNS + 29;  // screen cell 30,10
    host::terminal::composeFrame(frame);
    const host::Cell plain = frame.cells[cell];
    const host::Cell centre = frame.cells[12 * host::SCREEN_COLUMNS + 40];
    EXPECT_EQ(centre, host::video::cells[12 * host::SCREEN_COLUMNS + 40]) << "no pointer in the middle";

    TtyInput tty(ends[0]);
    send("\x1b[<35;30;10M");  // motion, no button
    ASSERT_TRUE(tty.read(0));
    tty.dispatch(host::terminal::layoutFor(80, 25));
    host::mouse::deliver();
    host::terminal::composeFrame(frame);
    EXPECT_NE(frame.cells[cell], plain);
    EXPECT_EQ(frame.cells[cell].attr, plain.attr ^ 0x77);
}

// With the notice up there is no screen to click on, but a release must still come
// through, or a button held when the terminal shrank would stay down for ever.
TEST_F(TerminalInput, WithoutTheScreenOnlyReleasesPass) {
    TtyInput tty(ends[0]);
    int x = 0, y = 0;
    uint16_t buttons = 0;
    send("\x1b[<0;5;5M");
    ASSERT_TRUE(tty.read(0));
    tty.dispatch(host::terminal::layoutFor(80, 25));
    host::mouse::deliver();
    host::mouse::state(x, y, buttons);
    ASSERT_EQ(buttons, 1);

    const auto small = host::terminal::layoutFor(60, 20);
    send("\x1b[<2;6;6M");  // the right button as well: dropped
    ASSERT_TRUE(tty.read(0));
    tty.dispatch(small);
    EXPECT_FALSE(host::mouse::reportsPending());
    send("\x1b[<0;6;6m\x1b[<2;6;6m");
    ASSERT_TRUE(tty.read(0));
    tty.dispatch(small);
    while (host::mouse::deliver()) {
    }
    host::mouse::state(x, y, buttons);
    EXPECT_EQ(buttons, 0);
}

// A terminal that went away reads as end of file; the host must end rather than spin.
TEST_F(TerminalInput, HangUpIsNoticed) {
    TtyInput tty(ends[0]);
    send("q");
    close(ends[1]);
    ends[1] = -1;
    EXPECT_FALSE(tty.read(0));
}

// An idle program blocks for as long as nothing is due; it looks again when a lone Esc's
// quiet time ends, polls while a button is held, and does not wait at all while input
// it has already read still has to be handed on.
TEST_F(TerminalInput, IdleWaitsOnlyAsLongAsNothingIsDue) {
    const auto screen = host::terminal::layoutFor(80, 25);
    const int held = TtyInput::HELD_BUTTON_POLL_MS;
    struct Case { const char* name; std::string bytes; uint64_t readAt, now; int timeout; };
    const Case cases[] = {
        {"nothing", "", 0, 0, -1},
        {"a key already taken in", "a", 0, 0, -1},
        {"a lone Esc, just come", "\x1b", 100, 100, 25},
        {"a lone Esc, part of its quiet time gone", "\x1b", 100, 110, 15},
        {"a lone Esc, its quiet time over", "\x1b", 100, 200, 0},
        {"a button held", "\x1b[<0;5;5M", 0, 0, held},
        {"a button held, an Esc due sooner", "\x1b[<0;5;5M\x1b", 100, 120, 5},
        {"a button held, an Esc due later", "\x1b[<0;5;5M\x1b", 100, 100, held},
        {"a button released", "\x1b[<0;5;5M\x1b[<0;5;5m", 0, 0, -1},
    };
    for (const Case& c : cases) {
        host::mouse::reset();
        host::mouse::setPresent(true);
        ASSERT_TRUE(host::mouse::resetDriver());
        host::keyboard::reset();
        TtyInput tty(ends[0]);
        if (!c.bytes.empty()) send(c.bytes);
        ASSERT_TRUE(tty.read(c.readAt));
        tty.dispatch(screen);
        while (host::mouse::deliver()) {
        }
        EXPECT_EQ(tty.idleTimeoutMs(c.now), c.timeout) << c.name;
    }
}

TEST_F(TerminalInput, IdleDoesNotWaitWhileReadInputIsStillToBeHandedOn) {
    const auto screen = host::terminal::layoutFor(80, 25);
    TtyInput tty(ends[0]);
    send("\x1b[<0;5;5M\x1b[<0;5;5m");  // a click in one read: one button change per pump
    ASSERT_TRUE(tty.read(0));
    tty.dispatch(screen);
    host::mouse::deliver();
    ASSERT_TRUE(host::mouse::reportsPending());
    EXPECT_EQ(tty.idleTimeoutMs(0), 0);
    host::mouse::deliver();
    EXPECT_EQ(tty.idleTimeoutMs(0), -1);

    // Keys beyond a full keyboard buffer are lost: room made later is no reason to wake.
    send(std::string(40, 'x'));
    ASSERT_TRUE(tty.read(0));
    tty.dispatch(screen);
    ASSERT_TRUE(host::keyboard::full());
    host::keyboard::take();
    EXPECT_EQ(tty.idleTimeoutMs(0), -1);
}

// The terminal's type and its terminfo entry together: a known name is enough; an
// entry that names the mouse report or the SGR request is enough for any other type
// but a console, whose mouse key belongs to a mouse daemon; GNU screen never.
TEST(TerminalTypes, WhichReportTheMouse) {
    struct Case { const char* type; bool kmous, xm, gnuScreen; bool mouse; };
    const Case cases[] = {
        {"xterm-256color", false, false, false, true},
        {"xterm", true, true, false, true},
        {"tmux-256color", true, false, false, true},
        {"screen-256color", false, false, false, true},  // tmux with an old TERM
        {"screen", true, false, false, true},
        {"screen", true, false, true, false},            // inside GNU screen
        {"screen.xterm-256color", true, true, true, false},
        {"rxvt-unicode-256color", false, false, false, true},
        {"st-256color", false, false, false, true},
        {"st", false, false, false, true},
        {"mlterm", true, true, false, true},             // by its entry alone
        {"mlterm-256color", true, false, false, true},
        {"Eterm", true, false, false, true},
        {"terminology", true, true, false, true},
        {"ms-terminal", false, true, false, true},
        {"linux", true, false, false, false},            // a mouse key, but no reports
        {"linux-16color", true, false, false, false},
        {"hurd", true, false, false, false},
        {"vt100", false, false, false, false},
        {"dumb", false, false, false, false},
        {"sterm", false, false, false, false},
        {"", false, false, false, false},
        {nullptr, true, true, false, false},
    };
    for (const Case& c : cases) {
        const host::terminal::MouseFacts facts{c.type, c.kmous, c.xm, c.gnuScreen};
        EXPECT_EQ(host::terminal::terminalHasMouse(facts), c.mouse)
            << (c.type ? c.type : "(unset)") << " kmous " << c.kmous << " XM " << c.xm
            << " screen " << c.gnuScreen;
    }
}

}  // namespace
