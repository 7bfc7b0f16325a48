/*
 * Feeds scripted keys and break presses to the keyboard module on a simulated machine and checks
 * what it delivers, how long it waits and when it ends the program. Scripted input becomes visible
 * as simulated time passes or when host::pump() is called. The fixture resets the module without
 * starting it, so tests that need the break handler call startKeyboard() themselves. Code that may
 * block or exit goes through run(), which returns STILL_WAITING, RETURNED or the exit code.
 */
#include <string>
#include <vector>

#include "input_fixture.h"

namespace {

using namespace input;

class KeyboardTest : public InputFixture {};

TEST_F(KeyboardTest, KeyPressedNeverTakesTheKey) {
    machine.key(KEY_UP);
    EXPECT_TRUE(KEYPRESSED());
    EXPECT_TRUE(KEYPRESSED());
    EXPECT_EQ(READKEYWORD(), KEY_UP);
    EXPECT_FALSE(keyWaiting());
}

TEST_F(KeyboardTest, PollingWithKeyPressedLetsTimePassUntilTheKeyComes) {
    machine.key(KEY_ESC, 100);
    // Nothing in the loop waits, so the polls themselves have to move the clock to the key's 100
    // ms. The limit of 1000 turns a clock that stands still into a failure instead of an endless
    // loop.
    int polls = 0;
    while (!KEYPRESSED() && polls < 1000) ++polls;
    EXPECT_TRUE(KEYPRESSED());
    EXPECT_GE(machine.nowMs(), 100u);
    EXPECT_GT(machine.idles(), 0u);
}

TEST_F(KeyboardTest, ReadKeyWordWaitsAndDeliversWordsUntranslatedInOrder) {
    // Keypad 8 with Num Lock, Esc, Ctrl-C and Ctrl-PgUp come out as the BIOS gives them.
    const std::vector<uint16_t> words = {0x4838, KEY_ESC, 0x2E03, KEY_CTRL_PGUP};
    for (uint16_t word : words) machine.key(word, 40);
    std::vector<uint16_t> read;
    for (size_t i = 0; i < words.size(); ++i) read.push_back(READKEYWORD());
    EXPECT_EQ(read, words);
    // Each delay counts from the key before, so the last of the four comes at 4 x 40 = 160 ms.
    EXPECT_GE(machine.nowMs(), 160u);
}

TEST_F(KeyboardTest, ReadKeyWordKeepsWaitingWhenNoKeyComes) {
    EXPECT_EQ(run([] { READKEYWORD(); }), STILL_WAITING);
}

TEST_F(KeyboardTest, DelayOfZeroReturnsAtOnce) {
    const uint64_t before = machine.nowMs(), presents = machine.presents();
    DELAY(0);
    EXPECT_EQ(machine.nowMs(), before);
    EXPECT_EQ(machine.presents(), presents);
}

TEST_F(KeyboardTest, DelayShowsTheScreenWaitsAndLeavesAKeyTypedMeanwhile) {
    machine.key(KEY_PGDN, 50);
    const uint64_t presents = machine.presents();
    DELAY(200);
    // The key due at 50 ms must not cut the delay short.
    EXPECT_EQ(machine.nowMs(), 200u);
    EXPECT_GT(machine.presents(), presents);
    EXPECT_TRUE(KEYPRESSED());
    EXPECT_EQ(READKEYWORD(), KEY_PGDN);
}

TEST_F(KeyboardTest, StartInstallsTheBreakHandlerAndCalibrates) {
    machine.pressBreak();
    host::pump();
    EXPECT_FALSE(CTRLBREAKFLAG) << "no handler before start";

    // Both flags start opposite to what startKeyboard() must leave, so leftover values cannot
    // pass.
    CHECKBREAK = false;
    CTRLBREAKFLAG = true;
    startKeyboard();
    EXPECT_TRUE(CHECKBREAK);
    EXPECT_FALSE(CTRLBREAKFLAG);
    machine.pressBreak();
    host::pump();
    EXPECT_TRUE(CTRLBREAKFLAG);
}

TEST_F(KeyboardTest, BreakPressCopiesCheckBreakIntoTheFlag) {
    struct Case { bool checkBreak, pending, flagAfter; };
    // With breaks switched off a press wipes out one that was pending.
    const Case cases[] = {
        {true, false, true}, {true, true, true}, {false, true, false}, {false, false, false},
    };
    for (const Case& c : cases) {
        startKeyboard();
        CHECKBREAK = c.checkBreak;
        CTRLBREAKFLAG = c.pending;
        machine.key(KEY_DOWN).pressBreak();
        host::pump();
        EXPECT_EQ(CTRLBREAKFLAG, c.flagAfter) << "CHECKBREAK " << c.checkBreak << " pending " << c.pending;
        // The program is not interrupted and the keys go on.
        EXPECT_EQ(READKEYWORD(), KEY_DOWN);
    }
}

std::vector<std::string> consoleLines;

// Like the console writer: the line, then the break check of every console write.
void fakeConsoleLine(const char* text) {
    consoleLines.push_back(text);
    // The check calls this function, which checks again: unless the flag is cleared before the
    // line is written, the two would call each other without end. The test below sees this as a
    // single ^C.
    CHECKBREAKFLAG(fakeConsoleLine);
}

// Global because the exit step is a lambda without captures; the test clears it first, since it
// outlives a test.
std::vector<std::string> exitStepsRun;

TEST_F(KeyboardTest, BreakCheckEndsTheProgramWithCaretC) {
    consoleLines.clear();
    exitStepsRun.clear();
    startKeyboard();
    host::addExitStep([] { exitStepsRun.push_back("mouse reset"); });
    machine.keys({KEY_UP, KEY_DOWN}).pressBreak();
    host::pump();

    EXPECT_EQ(run([] { CHECKBREAKFLAG(fakeConsoleLine); }), 255);
    EXPECT_EQ(consoleLines, std::vector<std::string>{"^C"});
    EXPECT_EQ(lastReport, "");
    EXPECT_EQ(exitStepsRun, std::vector<std::string>{"mouse reset"});
    EXPECT_FALSE(CTRLBREAKFLAG);
    EXPECT_FALSE(host::keyboard::waiting()) << "typed-ahead keys are dropped";
}

TEST_F(KeyboardTest, BreakCheckWithoutABreakDoesNothing) {
    consoleLines.clear();
    startKeyboard();
    machine.key(KEY_UP);
    host::pump();
    EXPECT_EQ(run([] { CHECKBREAKFLAG(fakeConsoleLine); }), RETURNED);
    EXPECT_TRUE(consoleLines.empty());
    EXPECT_TRUE(KEYPRESSED());
}

// A search that looks for Esc while it runs takes it and what was typed before it,
// and leaves a buffer without one as it was, for the screen that follows.
TEST_F(KeyboardTest, TakingKeysThroughOneKeepsWhatFollowsIt) {
    const struct {
        std::vector<uint16_t> typed;
        bool found;
        std::vector<uint16_t> left;
    } cases[] = {
        {{'a', KEY_ESC, 'b'}, true, {'b'}},
        {{KEY_ESC}, true, {}},
        {{'a', 'b'}, false, {'a', 'b'}},
        {{}, false, {}},
    };
    for (const auto& c : cases) {
        host::keyboard::clear();
        for (uint16_t key : c.typed) ASSERT_TRUE(host::keyboard::push(key));
        EXPECT_EQ(TAKEKEYSTHROUGH(KEY_ESC), c.found);
        // Taking only while a key waits empties the buffer without blocking, so a case that leaves
        // nothing simply ends the loop.
        std::vector<uint16_t> left;
        while (keyWaiting()) left.push_back(host::keyboard::take());
        EXPECT_EQ(left, c.left);
    }
}

}  // namespace
