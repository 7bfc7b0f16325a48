// The test machine's idle stands for the terminal's: it lasts until the next scripted
// event when nothing is due sooner, steps while a held button is being polled, and
// cuts the run off once the script has run out for long enough.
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

TEST_F(ScriptedIdle, ARunThatWaitsForMoreThanTheScriptGivesIsCutOff) {
    machine.key(0x1E61, 100);
    host::idle();
    host::idle();  // a last look that finds nothing still comes back
    EXPECT_EQ(machine.nowMs(), 100u + machine.idleStepMs);
    EXPECT_THROW(
        {
            for (;;) host::idle();
        },
        host::scripted::ScriptExhausted);
    EXPECT_GT(machine.nowMs(), 100u + machine.idleLimitMs);
}

}  // namespace
