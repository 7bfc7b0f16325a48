// The renderer on a real pseudo-terminal: frames in, bytes out. What matters here is
// what the painter alone cannot see: the cursor and its style, the way in and out,
// a terminal too small, and a frame that ends where its last change is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <string>

#include "host/terminal/terminal_screen.h"
#include "vt_screen.h"

namespace {

using host::Cell;
using host::terminal::CursorShape;
using host::terminal::Frame;
using host::terminal::TerminalScreen;

class TerminalScreenTest : public ::testing::Test {
protected:
    void open(const char* type, int columns = 80, int rows = 25, bool pace = false) {
        std::setlocale(LC_ALL, "C.UTF-8");
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        out_ = fdopen(dup(slave_), "w");
        in_ = fdopen(dup(slave_), "r");
        TerminalScreen::Options options;
        options.terminalType = type;
        options.pace = pace;
        ASSERT_EQ(screen.open(out_, in_, options), TerminalScreen::OpenResult::Open);
        for (Cell& cell : frame.cells) cell = Cell{176, 0x30};
        frame.blink = false;
    }
    void TearDown() override {
        screen.close();
        if (out_ != nullptr) std::fclose(out_);
        if (in_ != nullptr) std::fclose(in_);
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    // Everything the terminal has received since the last look.
    std::string received() {
        std::string bytes;
        char buffer[4096];
        for (ssize_t count; (count = read(master_, buffer, sizeof buffer)) > 0;) {
            bytes.append(buffer, static_cast<size_t>(count));
        }
        return bytes;
    }
    void write(int column, int row, const char* text, uint8_t attr) {
        for (size_t at = 0; text[at] != '\0'; ++at) {
            frame.cells[row * host::SCREEN_COLUMNS + column + static_cast<int>(at)] =
                Cell{static_cast<uint8_t>(text[at]), attr};
        }
    }

    TerminalScreen screen;
    Frame frame;

private:
    int master_ = -1, slave_ = -1;
    FILE* out_ = nullptr;
    FILE* in_ = nullptr;
};

bool contains(const std::string& bytes, const std::string& part) {
    return bytes.find(part) != std::string::npos;
}

// After a frame the terminal is asked for its status; until it answers, frames are
// held and only the latest goes out. Times are the caller's clock, in ms.
TEST_F(TerminalScreenTest, FramesWaitForTheTerminalsAnswerAndTheLatestGoesOut) {
    open("xterm-256color", 80, 25, true);
    screen.draw(frame, 0);
    EXPECT_TRUE(received().ends_with("\033[5n")) << "asked after the first frame";
    write(10, 10, "first", 0x1F);
    screen.draw(frame, 10);
    write(10, 10, "second", 0x1F);
    screen.draw(frame, 20);
    EXPECT_EQ(received(), "") << "held until the answer";
    EXPECT_TRUE(screen.frameHeld());
    EXPECT_EQ(screen.heldFrameDueMs(20), 980);

    screen.answered();
    screen.draw(frame, 30);
    const std::string latest = received();
    EXPECT_TRUE(contains(latest, "second")) << latest;
    EXPECT_FALSE(contains(latest, "first"));
    EXPECT_TRUE(latest.ends_with("\033[5n"));
    EXPECT_FALSE(screen.frameHeld());

    // Answered before, it is only slow now: a held frame waits three seconds for it.
    write(10, 11, "third", 0x1F);
    screen.draw(frame, 2000);
    EXPECT_EQ(received(), "");
    screen.draw(frame, 3030);
    EXPECT_TRUE(contains(received(), "third"));
    screen.answered();
}

TEST_F(TerminalScreenTest, ATerminalThatNeverAnswersIsDrawnToAfterASecondAndNotAskedAgain) {
    open("xterm-256color", 80, 25, true);
    screen.draw(frame, 0);
    EXPECT_TRUE(contains(received(), "\033[5n"));
    write(10, 10, "late", 0x1F);
    screen.draw(frame, 999);
    EXPECT_EQ(received(), "");
    screen.draw(frame, 1000);
    const std::string late = received();
    EXPECT_TRUE(contains(late, "late"));
    EXPECT_FALSE(contains(late, "\033[5n"));
    write(10, 10, "then", 0x1F);
    screen.draw(frame, 1001);
    const std::string then = received();
    EXPECT_TRUE(contains(then, "then")) << "drawn as it comes";
    EXPECT_FALSE(contains(then, "\033[5n"));
}

TEST_F(TerminalScreenTest, NoCursorStyleIsSentWhileNoCursorIsShown) {
    open("xterm-256color");
    screen.draw(frame);
    write(10, 10, "text", 0x1F);
    screen.draw(frame);
    screen.close();
    const std::string bytes = received();
    EXPECT_FALSE(contains(bytes, " q")) << "a cursor style was sent";
    EXPECT_FALSE(contains(screen.leaveSequence(), " q"));
}

TEST_F(TerminalScreenTest, ACursorStyleSetIsPutBackOnEveryWayOut) {
    open("xterm-256color");
    screen.draw(frame);
    frame.cursor = {true, 4, 2, CursorShape::Underline};
    screen.draw(frame);
    EXPECT_TRUE(contains(received(), "\033[3 q"));  // a blinking underline, as a PC has it
    // The bytes a fatal signal sends now put the terminal's own style back too.
    EXPECT_TRUE(contains(screen.leaveSequence(), "\033[2 q"));
    screen.leave();  // a suspension
    EXPECT_TRUE(contains(received(), "\033[2 q"));
    screen.resume();
    screen.draw(frame);
    EXPECT_TRUE(contains(received(), "\033[3 q"));
    screen.close();
    const std::string last = received();
    EXPECT_TRUE(contains(last, "\033[2 q"));
    EXPECT_TRUE(last.ends_with("\033[?1049l\033[23;0;0t")) << "the normal screen comes last";
}

TEST_F(TerminalScreenTest, AFrameEndsWithItsLastChangeWhenTheCursorIsHidden) {
    open("tmux-256color");
    screen.draw(frame);
    received();
    write(40, 12, "X", 0x30);
    screen.draw(frame);
    EXPECT_EQ(received(), "\033[13;41HX");  // no attribute reset, no cursor home
    screen.draw(frame);
    EXPECT_EQ(received(), "");
}

TEST_F(TerminalScreenTest, TheCursorIsShownWhereTheFrameHasIt) {
    open("tmux-256color");
    vt::Screen terminal(80, 25, true);
    frame.cursor = {true, 7, 3, CursorShape::Block};
    screen.draw(frame);
    terminal.feed(received());
    EXPECT_TRUE(terminal.cursorVisible());
    EXPECT_EQ(terminal.cursorRow(), 3);
    EXPECT_EQ(terminal.cursorColumn(), 7);
    EXPECT_EQ(terminal.cursorStyle(), 1);
    frame.cursor.visible = false;
    screen.draw(frame);
    terminal.feed(received());
    EXPECT_FALSE(terminal.cursorVisible());
}

TEST_F(TerminalScreenTest, ALargerTerminalShowsTheScreenCentredInTheBorderColour) {
    open("xterm-256color", 90, 31);
    frame.border = 1;
    write(0, 0, "corner", 0x1F);
    screen.draw(frame);
    vt::Screen terminal(90, 31, true);
    terminal.feed(received());
    EXPECT_EQ(terminal.at(3, 5).ch, U'c');
    EXPECT_EQ(terminal.at(3, 5).attributes.background, 19);  // blue, the 256 colours' 0,0,175
    EXPECT_EQ(terminal.at(0, 0).attributes.background, 19);  // the border, blue too
    EXPECT_EQ(terminal.at(30, 89).attributes.background, 19);
    EXPECT_EQ(terminal.at(4, 5).ch, U'\u2591');
    EXPECT_EQ(terminal.at(4, 5).attributes.background, 37);  // cyan
}

// Only the middle of a huge terminal is painted (its memory would grow with the size
// the terminal claims); the rest keeps the border colour the clearing gave it, and
// nothing drawn reaches past the painted part.
TEST_F(TerminalScreenTest, AHugeTerminalIsPaintedInItsMiddleOnly) {
    const int columns = 700, rows = 260, left = (columns - 80) / 2, top = (rows - 25) / 2;
    open("xterm-256color", columns, rows);
    frame.border = 1;
    const auto line = [](int n) { return "row " + std::to_string(n) + " " + std::string(60, char('a' + n % 26)); };
    for (int row = 0; row < 25; ++row) write(0, row, line(row).c_str(), 0x1F);
    screen.draw(frame);
    vt::Screen terminal(columns, rows, true);
    std::string bytes = received();
    EXPECT_LT(bytes.size(), 20000u);
    terminal.feed(bytes);
    // A page down: every row moves up by three, which a whole terminal would scroll.
    for (int row = 0; row < 25; ++row) write(0, row, line(row + 3).c_str(), 0x1F);
    write(70, 24, "end", 0x4E);
    screen.draw(frame);
    terminal.feed(received());
    for (int row = 0; row < 25; ++row) {
        const std::string want = line(row + 3);
        std::u32string text;
        for (size_t column = 0; column < want.size(); ++column) text += terminal.at(top + row, left + int(column)).ch;
        EXPECT_EQ(text, std::u32string(want.begin(), want.end())) << "row " << row;
    }
    EXPECT_EQ(terminal.at(top + 24, left + 70).ch, U'e');
    for (const auto& [row, column] : {std::pair{0, 0}, {rows - 1, columns - 1}, {top, left - 1}, {top, left + 80}}) {
        EXPECT_EQ(terminal.at(row, column).ch, U' ') << row << "," << column;
        EXPECT_EQ(terminal.at(row, column).attributes.background, 19) << row << "," << column;
    }
}

TEST_F(TerminalScreenTest, ASmallTerminalShowsTheNoticeAndNothingElse) {
    open("xterm-256color", 60, 20);
    frame.cursor = {true, 7, 3, CursorShape::Block};
    screen.draw(frame);
    vt::Screen terminal(60, 20, true);
    terminal.feed(received());
    std::u32string row;
    for (int column = 0; column < 60; ++column) row += terminal.at(10, column).ch;
    EXPECT_NE(row.find(U"The terminal must be at least 80\u00D725; it is 60\u00D720."), std::u32string::npos);
    EXPECT_EQ(terminal.at(5, 5).ch, U' ');
    EXPECT_FALSE(terminal.cursorVisible());
}

TEST_F(TerminalScreenTest, ANewSizeIsPaintedAfresh) {
    open("xterm-256color");
    write(10, 10, "before", 0x1F);
    screen.draw(frame);
    received();
    screen.resize(60, 20);
    screen.draw(frame);
    vt::Screen small(60, 20, true);
    small.feed(received());
    EXPECT_EQ(small.at(10, 5).ch, U'T');  // the notice, centred
    screen.resize(80, 25);
    screen.draw(frame);
    vt::Screen full(80, 25, true);
    full.feed(received());
    EXPECT_EQ(full.at(10, 10).ch, U'b');
    EXPECT_EQ(full.at(0, 0).ch, U'\u2591');
}

}  // namespace
