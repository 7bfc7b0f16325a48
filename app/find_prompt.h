#pragma once
// The two popups of finding a word: the prompt that asks for it, and the message that
// it was not found. Both grow open like the reader's other popups and give the screen
// back as they found it.
#include <cstddef>
#include <string>
#include <string_view>

namespace app {

// The longest word the prompt takes: characters typed beyond it are not kept.
constexpr size_t MAXFINDWORD = 40;

// "Find:" and a field: characters, Backspace, Enter to search, Esc or the right
// button to cancel. True with the word typed; false when cancelled or left empty.
bool ASKFINDWORD(std::string& word);
// `text` (and under it `note`, when there is one) and a prompt to go on; the key or
// button that ends it is used up, since the screen that follows is the one the search
// started from. A note is at most FINDMESSAGEROOM characters.
constexpr size_t FINDMESSAGEROOM = 57;
void SHOWFINDMESSAGE(std::string_view text, std::string_view note = {});
// A white on red double-lined popup, grown open or drawn at once. True when it went on
// the popup stack: with the heap nearly full it is drawn all the same but not kept,
// and closing it then must not take away a popup that belongs to somebody else.
bool OPENFINDPOPUP(bool grow, int left, int top, int right, int bottom);
void CLOSEFINDPOPUP(bool opened);
// Until no mouse button is down, so a button that ended a popup does not act again on
// the screen under it.
void AWAITBUTTONSUP();

}  // namespace app
