// The test machine's idle stands for the terminal's: it lasts until the next scripted
// event when nothing is due sooner, steps while a held button is being polled, and
// ends the run where the terminal's would wait for ever.
#include <gtest/gtest.h>

#include "support/host_fixture.h"

namespace {

class ScriptedIdle : public HostFixture {
protected:
    ScriptedIdle() { withMouse = true; }
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(host::mouse::resetDriver());
    }
    static uint16_t buttons() {
        int x = 0, y = 0;
        uint16_t held = 0;
        host::mouse::state(x, y, held);
        return held;
    }
};

TEST_F(ScriptedIdle, LastsUntilTheNextEvent) {
    machine.key(0x1E61, 700).key(0x3062, 300);
    host::idle();
    EXPECT_EQ(machine.nowMs(), 700u);
    EXPECT_EQ(host::keyboard::take(), 0x1E61);
    host::idle();
    EXPECT_EQ(machine.nowMs(), 1000u);
    EXPECT_EQ(host::keyboard::take(), 0x3062);
}

TEST_F(ScriptedIdle, StepsWhileAButtonIsHeld) {
    machine.mouse(1, 10, 10, 100).mouse(0, 10, 10, 1000);
    host::idle();
    ASSERT_EQ(machine.nowMs(), 100u);
    ASSERT_EQ(buttons(), 1);
    host::idle();
    EXPECT_EQ(machine.nowMs(), 100u + machine.idleStepMs);
    while (buttons() != 0) host::idle();
    EXPECT_EQ(machine.nowMs(), 1100u);
}

// Where a terminal would block for ever, the run ends at the first such idle, so a
// unit test cannot pass on a wait that outlives its event.
TEST_F(ScriptedIdle, AWaitWithNothingToComeEndsTheRunAtOnce) {
    machine.key(0x1E61, 100);
    host::idle();
    EXPECT_THROW(host::idle(), host::scripted::ScriptExhausted);
    EXPECT_EQ(machine.nowMs(), 100u) << "no clock stepping to let a last look come back";
}

TEST_F(ScriptedIdle, AReportStillToBeHandedOnIsNotAWaitForEver) {
    // Press and release in one read: the release is still pending after the press.
    machine.mouse(1, 10, 10).mouse(0, 10, 10);
    host::idle();
    ASSERT_EQ(buttons(), 1);
    EXPECT_NO_THROW(host::idle());
    EXPECT_EQ(buttons(), 0);
    EXPECT_THROW(host::idle(), host::scripted::ScriptExhausted);
}

TEST_F(ScriptedIdle, AButtonHeldPastTheScriptIsPolledThenCutOff) {
    machine.mouse(1, 10, 10, 100);
    host::idle();
    host::idle();
    EXPECT_EQ(machine.nowMs(), 100u + machine.idleStepMs);
    EXPECT_THROW(
        {
            for (;;) host::idle();
        },
        host::scripted::ScriptExhausted);
    EXPECT_GT(machine.nowMs(), 100u + machine.idleLimitMs);
}

}  // namespace
