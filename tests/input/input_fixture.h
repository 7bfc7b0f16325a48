#pragma once
// The input modules from their initial values on a machine just switched on.
#include "input/input_reset.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "support/host_fixture.h"

class InputFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        input::resetInput();
    }
};

// A machine with a mouse, started the way the reader starts it: driver reset, whole
// screen as mouse window, events handled.
class MouseFixture : public InputFixture {
protected:
    MouseFixture() { withMouse = true; }

    void SetUp() override {
        InputFixture::SetUp();
        input::startKeyboard();
        input::startMouse();
        input::ENABLEEVENTHANDLING();
    }

    // Takes a mouse report scripted for now, as the host's pump would.
    void report(uint16_t buttons, int column, int row) {
        machine.mouse(buttons, column, row);
        host::pump();
    }
};
