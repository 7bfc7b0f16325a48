#pragma once
// A pick-list test starts from the lower layers at their initial values, the mouse
// started when the machine has one, and the pick module as at program start. It
// offers item lists, a hook that records every pass, and the lists the reader runs.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/scripted/scripted_host.h"
#include "host/video.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "pick/pick_search.h"
#include "pick/pick_reset.h"
#include "pick/pick_window.h"
#include "screen/fixture.h"

#include "support/text.h"

namespace picktest {

constexpr pick::PICKCOLORARRAY COLORS = {0x1F, 0x1E, 0x2F, 0x4F, 0x70, 0x70, 0x70};

// An item as a 30-column list draws it, and the issue menu's entry for an item.
inline std::string padded(const std::string& text) { return text + std::string(30 - text.size(), ' '); }
inline std::string issue(int item) { return padded(" Quillory #" + std::to_string(item) + " "); }

// Key words not named by the input layer.
constexpr uint16_t CTRL_Q = 0x1011;
constexpr uint16_t F2 = 0x3C00;

// What the list showed when its hook ran: the current item, the first list row, the
// bottom frame row, the cells written and item texts asked for so far, the virtual time.
struct Pass {
    uint16_t current;
    std::string topRow;
    std::string bottomFrame;
    std::string bottomFrameAttrs;
    uint64_t cellsWritten;
    int itemCalls;
    uint64_t timeMs;
};

// The list under test: its items, and where its first item row and bottom frame row are.
inline std::vector<std::string> items;
inline int itemCalls = 0;
inline int firstRow = 6, frameRow = 21;
constexpr int leftColumn = 25, rightColumn = 56;
inline std::vector<Pass> passes;

inline std::string itemText(uint16_t item) {
    ++itemCalls;
    return item >= 1 && item <= items.size() ? items[item - 1] : std::string("?");
}

// The reader's item functions stop waiting for button releases at every call: a button
// counts as soon as it goes down, and again at every pass while it is held. That is
// how people meet the lists.
inline std::string readerItemText(uint16_t item) {
    input::WAITFORBUTTONRELEASE = false;
    return itemText(item);
}

inline void recordPass(uint16_t current) {
    passes.push_back({current, host::scripted::rowText(firstRow, leftColumn + 1, rightColumn - 1),
                      host::scripted::rowText(frameRow, leftColumn, rightColumn),
                      host::scripted::rowAttrs(frameRow, leftColumn, rightColumn), host::video::cellsWritten,
                      itemCalls, host::now()});
}

inline std::vector<std::string> issueItems() {
    std::vector<std::string> list;
    for (int i = 1; i <= 22; ++i) list.push_back(" Quillory #" + std::to_string(i) + " ");
    return list;
}

// Room for `count` items in the reader's issue menu rectangle, with the recording hook.
inline void useList(std::vector<std::string> list, int top = 5, int bottom = 21) {
    items = std::move(list);
    const int rows = std::min<int>(int(items.size()), bottom - top - 1);
    firstRow = top + 1;
    frameRow = top + rows + 1;
    pick::PICKUSERPTR = recordPass;
}

// The reader's call: 30 columns wide from column 25, rows `top` to `bottom` at most.
inline bool runList(uint16_t& choice, int top = 5, int bottom = 21, pick::ITEMFUNC texts = itemText) {
    return pick::PICKWINDOW(texts, uint16_t(items.size()), 25, uint8_t(top), 56, uint8_t(bottom), true, COLORS,
                            "", choice);
}

}  // namespace picktest

class PickFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        input::startMouse();  // nothing without a mouse
        pick::resetPicks();
        pick::startPick();
        picktest::items.clear();
        picktest::itemCalls = 0;
        picktest::passes.clear();
        picktest::firstRow = 6;
        picktest::frameRow = 21;
        pick::SETVERTICALPICK();
    }

    // Runs the reader's list over `list` until it ends or waits for more input.
    int runReaderList(std::vector<std::string> list, uint16_t& choice, bool& result, int top = 5) {
        picktest::useList(std::move(list), top);
        return run([&] { result = picktest::runList(choice, top); });
    }
};

class PickMouseFixture : public PickFixture {
protected:
    PickMouseFixture() { withMouse = true; }
    void SetUp() override {
        PickFixture::SetUp();
        pick::ENABLEPICKMOUSE();
    }
};
