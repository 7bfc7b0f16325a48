#include "host/scripted/scripted_host.h"

#include <algorithm>
#include <cstdio>

#include "host/cp437.h"
#include "host/keyboard.h"
#include "host/keymap.h"
#include "host/mouse.h"

namespace host::scripted {

ScriptedHost& ScriptedHost::add(Event event, uint32_t afterMs) {
    lastDue_ = std::max(lastDue_, now_) + afterMs;
    event.due = lastDue_;
    script_.push_back(event);
    return *this;
}

ScriptedHost& ScriptedHost::key(uint16_t word, uint32_t afterMs) {
    return add({0, Kind::Key, word, 0, 0, 0}, afterMs);
}

ScriptedHost& ScriptedHost::keys(std::initializer_list<uint16_t> words) {
    for (uint16_t word : words) key(word);
    return *this;
}

ScriptedHost& ScriptedHost::type(std::string_view text) {
    for (char ch : text) key(keymap::forCharacter(static_cast<uint8_t>(ch)));
    return *this;
}

ScriptedHost& ScriptedHost::mouse(uint16_t buttons, int column, int row, uint32_t afterMs) {
    return add({0, Kind::Mouse, 0, buttons, (column - 1) * mouse::PIXELS_PER_CELL,
                (row - 1) * mouse::PIXELS_PER_CELL}, afterMs);
}

ScriptedHost& ScriptedHost::click(int column, int row, uint16_t buttons) {
    mouse(buttons, column, row);
    return mouse(0, column, row, 50);
}

ScriptedHost& ScriptedHost::pressBreak(uint32_t afterMs) {
    return add({0, Kind::Break, 0, 0, 0, 0}, afterMs);
}

ScriptedHost& ScriptedHost::wait(uint32_t ms) {
    lastDue_ = std::max(lastDue_, now_) + ms;
    return *this;
}

void ScriptedHost::pump() {
    // Every due report reaches the driver, as a read brings whatever has arrived; the
    // driver then hands the program one button change per pump.
    while (!script_.empty() && script_.front().due <= now_) {
        const Event& event = script_.front();
        if (event.kind == Kind::Key) {
            if (!keyboard::push(event.word)) break;  // full: it waits for room
        } else if (event.kind == Kind::Mouse) {
            mouse::report(event.buttons, event.x, event.y);
        } else {
            signalBreak();
        }
        script_.pop_front();
    }
    mouse::deliver();
}

// As a terminal's: what is due counts as arrived, whether or not a pump took it in.
bool ScriptedHost::openAtOnce() {
    if (Backend::openAtOnce()) return true;
    for (const Event& event : script_) {
        if (event.due > now_) break;
        if (event.kind == Kind::Key || (event.kind == Kind::Mouse && event.buttons != 0)) return true;
    }
    return false;
}

void ScriptedHost::idle() {
    // Like a real idle: the time passes whether or not a key already waits, so a loop
    // that waits on something else (a button release) still sees the clock move.
    ++idles_;
    present();
    // A key that finds the buffer full holds back everything behind it: if the program
    // is not reading keys, that is as good as a script that has run out.
    const bool blocked = !script_.empty() && script_.front().kind == Kind::Key && keyboard::full();
    const bool exhausted = script_.empty() || blocked;
    int x = 0, y = 0;
    uint16_t buttons = 0;
    mouse::state(x, y, buttons);
    const bool polling = buttons != 0 || mouse::reportsPending();
    // The terminal's idle would block for ever here: no input is coming, no report is
    // still to be handed on and no held button is being polled. A test whose program
    // waits now would hang on a real terminal, so the run ends at once.
    if (exhausted && !polling) throw ScriptExhausted{};
    // Otherwise the clock goes straight to the next event, or steps while a held
    // button is polled; a button held past the script's end is cut off in the end.
    uint64_t next = polling ? now_ + idleStepMs : script_.front().due;
    if (!exhausted) next = std::min(next, std::max(now_, script_.front().due));
    now_ = next;
    if (exhausted && now_ > lastDue_ + idleLimitMs) throw ScriptExhausted{};
    pump();
}

void ScriptedHost::terminate(int exitCode, std::string_view report) {
    throw ProgramEnded{exitCode, std::string(report)};
}

std::string rowText(int row, int firstColumn, int lastColumn) {
    std::string text;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        text += cp437::utf8(video::cells[(row - 1) * SCREEN_COLUMNS + column - 1].ch);
    }
    return text;
}

std::string rowAttrs(int row, int firstColumn, int lastColumn) {
    std::string text;
    char hex[3];
    for (int column = firstColumn; column <= lastColumn; ++column) {
        std::snprintf(hex, sizeof hex, "%02X", video::cells[(row - 1) * SCREEN_COLUMNS + column - 1].attr);
        text += hex;
    }
    return text;
}

std::string screenText() {
    std::string text;
    for (int row = 1; row <= SCREEN_ROWS; ++row) text += rowText(row) + "\n";
    return text;
}

Cell cellAt(int column, int row) { return video::cells[(row - 1) * SCREEN_COLUMNS + column - 1]; }

}  // namespace host::scripted
