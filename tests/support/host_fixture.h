#pragma once
// Every test starts from a machine just switched on: the scripted host installed,
// the display, keyboard, mouse and heap in their power-on state, no exit steps.
// Layer fixtures derive from it and reset their own modules on top.
#include <gtest/gtest.h>

#include "host/heap.h"
#include "host/keyboard.h"
#include "host/machine.h"
#include "host/mouse.h"
#include "host/scripted/scripted_host.h"
#include "host/video.h"

class HostFixture : public ::testing::Test {
protected:
    host::scripted::ScriptedHost machine;

    // Called before the layers reset; a test that needs another display or a mouse
    // sets these in its constructor.
    host::DisplayFacts display = host::COLOUR_DISPLAY;
    bool withMouse = false;
    size_t heapCapacity = host::heap::DEFAULT_CAPACITY;

    void SetUp() override {
        host::setBackend(&machine);
        host::resetMachine(display, withMouse, heapCapacity);
    }

    void TearDown() override {
        host::clearExitSteps();
        host::setBreakHandler(nullptr);
        host::setBackend(nullptr);
    }

    // Runs `body` until the program ends or waits for input the script does not give.
    // Returns the exit code, STILL_WAITING, or RETURNED when `body` came back.
    template <typename Body>
    int run(Body body) {
        try {
            body();
        } catch (const host::scripted::ProgramEnded& ended) {
            lastReport = ended.report;
            return ended.exitCode;
        } catch (const host::scripted::ScriptExhausted&) {
            return STILL_WAITING;
        }
        return RETURNED;
    }
    static constexpr int STILL_WAITING = -1;
    static constexpr int RETURNED = -2;
    std::string lastReport;
};
