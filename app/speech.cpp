/*
 * Reports screen changes to the page and drops repeats of the bar and the top line. It does so by
 * comparing each report with the last one told. Naming a screen clears both memories, so a new
 * screen's first entry and line are told even when they equal the old ones.
 */
#include "app/speech.h"

#include "app/issue_format.h"
#include "app/state.h"
#include "app/viewer_layout.h"
#include "host/page.h"
#include "pick/pick_window.h"
#include "util/heap_strings.h"
#include "util/strings.h"

namespace app {
namespace {

host::page::Screen toldScreen;
host::page::Bar toldBar;
uint16_t toldTopLine = 0;

}  // namespace

void tellScreenName(const std::string& name, bool page) {
    host::page::Screen screen{util::TRIM(name), {}};
    if (page) {
        // The article's own text starts after the blanks the line store puts before it.
        const auto left = static_cast<uint8_t>(PAGELEFT + LEADINGBLANKS);
        const auto right = static_cast<uint8_t>(PAGELEFT + PAGEWIDTH - 1);
        screen.page = {left, PAGETOP, right, static_cast<uint8_t>(PAGETOP + PAGEROWS - 1)};
    }
    tellScreenAgain(screen);
}

// Returns a copy, so a caller can keep it while another screen is named, then hand it to
// tellScreenAgain.
host::page::Screen namedScreen() { return toldScreen; }

void tellScreenAgain(const host::page::Screen& screen) {
    toldScreen = screen;
    toldBar = {};
    toldTopLine = 0;
    host::page::tellScreen(screen);
}

void tellBarEntry(uint16_t item, uint16_t count, const std::string& entry) {
    const pick::PICKSHOWN shown = pick::PICKSHOWING();
    // The list's position and bar row are compared too, so the same entry is told again when its
    // bar has moved on the screen.
    const host::page::Bar bar{{shown.left, shown.top, shown.right, shown.bottom}, shown.barRow, item, count,
                              util::TRIM(entry)};
    if (bar == toldBar) return;
    toldBar = bar;
    host::page::tellBar(bar);
}

void tellTopLine(uint16_t first) {
    // Compares line numbers, not text; 0 means nothing told yet, so a first line of 0 is silent
    // after a reset.
    if (first == toldTopLine) return;
    toldTopLine = first;
    const std::string line = first >= 1 && first <= TOTALLINES ? util::STRINGFROMHEAP(S[first]) : std::string();
    host::page::say(host::page::Said::TOPLINE, util::TRIM(line));
}

// A message covers what was there: the list under it is news again once it goes.
void tellMessage(const std::string& text) {
    toldBar = {};
    host::page::say(host::page::Said::MESSAGE, util::TRIM(text));
}

void tellCount(const std::string& text) { host::page::say(host::page::Said::COUNT, util::TRIM(text)); }

void resetSpeech() {
    toldScreen = {};
    toldBar = {};
    toldTopLine = 0;
}

}  // namespace app
