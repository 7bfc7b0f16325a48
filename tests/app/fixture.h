#pragma once
// A reader-layer test starts where the program's start-up leaves the machine: the
// screen and keyboard started, the mouse driver found (when the test's constructor
// sets withMouse) with its events on, the pick lists at their defaults, the shared
// reader state at its initial values, and an empty folder of its own as the current
// directory for the issue files the test writes.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../screen/fixture.h"
#include "app/state.h"
#include "host/scripted/scripted_host.h"
#include "input/mouse.h"
#include "pick/pick_reset.h"
#include "pick/pick_window.h"
#include "util/heap_strings.h"

// The scripted machine that also notes every pause the program takes, and lets a test
// look at the screen (or change the world) at a pause or while the program idles.
// A test installs it with host::setBackend after SetUp: the keyboard buffer and the
// mouse driver are the machine's state, not the backend's, so nothing is lost.
class WatchedHost : public host::scripted::ScriptedHost {
public:
    std::vector<uint32_t> pauses;
    std::function<void(uint32_t ms)> onPause;
    std::function<void()> onIdle;

    void sleepMs(uint32_t ms) override {
        pauses.push_back(ms);
        if (onPause) onPause(ms);
        ScriptedHost::sleepMs(ms);
    }
    void idle() override {
        if (onIdle) onIdle();
        ScriptedHost::idle();
    }
};

class AppFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        pick::resetPicks();
        pick::startPick();
        app::resetState();
        input::startMouse();
        input::ENABLEEVENTHANDLING();
        char pattern[] = "/tmp/quillory-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        home = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }

    void TearDown() override {
        app::FILEVAR.close();
        std::filesystem::current_path(home);
        std::filesystem::remove_all(folder);
        ScreenFixture::TearDown();
    }

    // The three title tables, taken from the heap as start-up takes them.
    void obtainTitleTables() {
        app::TITLEARRAY = heapTable<app::TITLETYPE>("TITLEARRAY");
        app::TITLEARRAYINDEX = heapTable<app::TITLEINDEXTYPE>("TITLEARRAYINDEX");
        app::TITLEARRAYPROMPT = heapTable<app::TITLEPROMPTTYPE>("TITLEARRAYPROMPT");
    }
    template <typename T>
    static T* heapTable(const char* name) {
        return std::construct_at(static_cast<T*>(util::GETMEM(sizeof(T), name)));
    }

    // Lines joined with CR LF, the way issue files are written.
    static std::string crlf(std::initializer_list<std::string> lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    }

    static void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    // Writes QEX-n.TXT and makes it the issue the loaders read.
    static void writeIssue(int number, const std::string& bytes) {
        writeFile("QEX-" + std::to_string(number) + ".TXT", bytes);
        app::FILETOREAD = std::to_string(number);
    }

    std::filesystem::path folder, home;
};
