#pragma once
// The machine for tests: the same cells in memory, a virtual clock that moves only
// when the program sleeps or idles, and a script of key words, mouse reports and
// break presses, each due at a virtual time. Nothing here sleeps for real.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>

#include "host/machine.h"
#include "host/video.h"

namespace host::scripted {

// Thrown when the program ends (normal exit, break exit, run-time error).
struct ProgramEnded {
    int exitCode;
    std::string report;
};

// Thrown when the program waits although the script has nothing more to give: at the
// first idle with no event left, no report to hand on and no button held (where a
// terminal would wait for ever), or once a button held past the script's end has
// been polled for idleLimitMs.
struct ScriptExhausted {};

class ScriptedHost : public Backend {
public:
    // How long a button held past the last scripted event is polled before the run is
    // cut off with ScriptExhausted (virtual milliseconds).
    uint64_t idleLimitMs = 3000;
    // Virtual time that one idle lets pass while a mouse button is held (the program
    // polls then); otherwise an idle lasts until the next scripted event is due.
    uint32_t idleStepMs = 5;

    // Script building. Each event is due `afterMs` after the one before it.
    ScriptedHost& key(uint16_t word, uint32_t afterMs = 0);
    ScriptedHost& keys(std::initializer_list<uint16_t> words);
    ScriptedHost& type(std::string_view text);  // plain characters, as a US keyboard types them
    // A mouse report: the buttons down (left 1, right 2, center 4) with the pointer on
    // the cell (column, row), 1-based.
    ScriptedHost& mouse(uint16_t buttons, int column, int row, uint32_t afterMs = 0);
    ScriptedHost& click(int column, int row, uint16_t buttons = 1);  // press, then release 50 ms later
    ScriptedHost& pressBreak(uint32_t afterMs = 0);
    ScriptedHost& wait(uint32_t ms);  // the next event comes this much later
    bool scriptDone() const { return script_.empty(); }

    uint64_t nowMs() override { return now_; }
    void sleepMs(uint32_t ms) override { now_ += ms; }
    void present() override { ++presents_; }
    void pump() override;
    void idle() override;
    bool openAtOnce() override;
    [[noreturn]] void terminate(int exitCode, std::string_view report) override;

    uint64_t presents() const { return presents_; }
    uint64_t idles() const { return idles_; }

private:
    enum class Kind { Key, Mouse, Break };
    struct Event {
        uint64_t due;
        Kind kind;
        uint16_t word;
        uint16_t buttons;
        int x, y;
    };
    ScriptedHost& add(Event event, uint32_t afterMs);

    uint64_t now_ = 0;
    uint64_t lastDue_ = 0;
    uint64_t presents_ = 0;
    uint64_t idles_ = 0;
    std::deque<Event> script_;
};

// The screen as a person reads it: a row's characters as their glyphs (UTF-8), a
// row's attributes as two hex digits a cell. Rows and columns are 1-based.
std::string rowText(int row, int firstColumn = 1, int lastColumn = SCREEN_COLUMNS);
std::string rowAttrs(int row, int firstColumn = 1, int lastColumn = SCREEN_COLUMNS);
std::string screenText();  // all 25 rows, each ended by '\n'
Cell cellAt(int column, int row);

}  // namespace host::scripted
