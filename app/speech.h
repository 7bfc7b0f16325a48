#pragma once
// What a screen reader hears of the reader, told to the page beside the screen: each
// screen's name when it comes, the whole entry under a list's bar when the bar moves,
// the viewer's top line when the page moves, a message's text and a search's count.
// Each is told once: a list's hook runs at every pass, the viewer draws its page at
// every key, and only a change is news.
#include <cstdint>
#include <string>

#include "host/page.h"

namespace app {

// A screen has come; `page` says the viewer's lines are its text.
void tellScreenName(const std::string& name, bool page = false);
// From a list's per-move hook: the entry under the bar, of `count`.
void tellBarEntry(uint16_t item, uint16_t count, const std::string& entry);
void tellTopLine(uint16_t first);
void tellMessage(const std::string& text);
void tellCount(const std::string& text);

// The screen named last, and that screen named again when one that covered it goes.
host::page::Screen namedScreen();
void tellScreenAgain(const host::page::Screen& screen);

void resetSpeech();

}  // namespace app
