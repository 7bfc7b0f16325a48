#pragma once
// The reader as a whole on the scripted host, in a folder of issue files made for the
// test, with helpers for the expected rows of its screens.
#include <functional>
#include <string>

#include "app/flow.h"
#include "fixture.h"
#include "host/scripted/scripted_host.h"
#include "input/keyboard.h"
#include "support/text.h"

// A scripted machine that lets a test act while the program idles, for changes that
// must happen between two screens (a file rewritten, memory taken away).
class HookedHost : public host::scripted::ScriptedHost {
public:
    std::function<void()> onIdle;
    void idle() override {
        if (onIdle) onIdle();
        ScriptedHost::idle();
    }
};

class ReaderFixture : public AppFixture {
protected:
    // A fresh machine, modules and folder, for one case of a table of cases.
    void restart() {
        TearDown();
        machine = host::scripted::ScriptedHost{};
        SetUp();
    }

    int runReader() {
        return run([] { app::QUILLORY(); });
    }
};

// Expected rows, built the way the screen is described: runs of one glyph or attribute.

const std::string PATTERNROW = rep(80, "░");
const std::string PATTERNATTRS = rep(80, "30");
