#pragma once
// A screen-layer test starts from a machine just switched on with the text screen
// detected and the keyboard started: every util, input and screen module back at its
// initial values first, so no test depends on the order the suite runs in.
#include "input/input_reset.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "screen/popups.h"
#include "screen/screen_reset.h"
#include "screen/text.h"
#include "screen/windows.h"
#include "support/host_fixture.h"

class ScreenFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        input::resetInput();
        screen::resetScreen();
        screen::startTextScreen();
        input::startKeyboard();
    }
};
