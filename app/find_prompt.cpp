// The prompt and the not-found message. The prompt shows the cursor in its field
// while it waits and puts the cursor back exactly as it was when it closes.
#include "app/find_prompt.h"

#include "app/speech.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "screen/popups.h"
#include "screen/text.h"
#include "util/strings.h"

namespace app {
namespace {

constexpr int DOUBLELINE = 2;
constexpr uint8_t FIELDATTR = 0x70;  // black on light grey
constexpr uint8_t PROMPTROW = 11;
constexpr uint8_t LABELCOLUMN = 17;
constexpr uint8_t FIELDCOLUMN = 23;
constexpr uint8_t FIELDWIDTH = MAXFINDWORD + 1;  // room for the cursor after the last character
constexpr uint8_t BACKSPACESCAN = 0x0E;

const char* const HINT = " Enter to find - Esc to cancel ";

void drawField(const std::string& word) {
    screen::FASTWRITE(FIELDCOLUMN, PROMPTROW, FIELDATTR, util::PAD(word, FIELDWIDTH));
    screen::GOTOXYABS(static_cast<uint8_t>(FIELDCOLUMN + word.size()), PROMPTROW);
}

enum class Edit { Goes, Done, Cancelled };

// One key's effect on the word.
Edit edit(uint16_t key, std::string& word) {
    const auto ch = static_cast<uint8_t>(key & 0xFF);
    if (ch == 0x1B) return Edit::Cancelled;
    if (ch == '\r') return Edit::Done;
    if ((key >> 8) == BACKSPACESCAN) {
        if (!word.empty()) word.pop_back();
    } else if (ch >= 0x20 && word.size() < MAXFINDWORD) {
        word += static_cast<char>(ch);
    }
    return Edit::Goes;
}

// Keys until Enter or Esc; a right button counts only when it goes down while the
// prompt waits.
Edit editUntilDone(std::string& word) {
    bool buttonWasDown = input::MOUSEPRESSED();
    for (;;) {
        if (input::KEYPRESSED()) {
            const Edit result = edit(input::READKEYWORD(), word);
            if (result != Edit::Goes) return result;
            drawField(word);
            continue;
        }
        const bool down = input::MOUSEPRESSED();
        if (down && !buttonWasDown && (input::MOUSESTATUS & input::RIGHTBUTTON) != 0) {
            AWAITBUTTONSUP();
            return Edit::Cancelled;
        }
        buttonWasDown = down;
    }
}

}  // namespace

bool ASKFINDWORD(std::string& word) {
    uint16_t cursorPosition = 0, cursorShape = 0;
    screen::GETCURSORSTATE(cursorPosition, cursorShape);
    const bool opened = OPENFINDPOPUP(true, 15, 9, 65, 15);
    screen::WRITEAT(LABELCOLUMN, PROMPTROW, screen::WHITE, screen::RED, "Find:");
    screen::WRITECENTER(13, screen::YELLOW, screen::BLACK, HINT);
    tellMessage("Find: " + util::TRIM(HINT));
    std::string typed;
    drawField(typed);
    screen::ONCURSOR();
    // Pasted text goes in as typed, up to the field's length; Enter is never pasted.
    input::acceptPastes(true);
    const Edit result = editUntilDone(typed);
    input::acceptPastes(false);
    CLOSEFINDPOPUP(opened);
    screen::RESTORECURSORSTATE(cursorPosition, cursorShape);
    if (result != Edit::Done || typed.empty()) return false;
    word = typed;
    return true;
}

void SHOWFINDMESSAGE(std::string_view text, std::string_view note) {
    const bool opened = OPENFINDPOPUP(true, 10, 10, 70, 16);
    screen::WRITECENTER(12, screen::WHITE, screen::RED, text);
    if (!note.empty()) screen::WRITECENTER(13, screen::WHITE, screen::RED, note);
    screen::WRITECENTER(14, screen::YELLOW, screen::BLACK, " Press any key/mouse button to continue ");
    tellMessage(std::string(text) + ". Press any key/mouse button to continue");
    while (!input::KEYPRESSED() && !input::MOUSEPRESSED()) {
    }
    // Only a look that cannot wait: after a click whose release came in the same read,
    // KEYPRESSED would sleep until the next input, long after the click was over.
    if (input::keyWaiting()) {
        input::READKEYWORD();
    } else {
        AWAITBUTTONSUP();
    }
    CLOSEFINDPOPUP(opened);
}

bool OPENFINDPOPUP(bool grow, int left, int top, int right, int bottom) {
    const auto open = grow ? screen::GROWMKWIN : screen::MKWIN;
    return open(left, top, right, bottom, screen::WHITE, screen::RED, DOUBLELINE);
}

void CLOSEFINDPOPUP(bool opened) {
    if (opened) screen::RMWIN();
}

void AWAITBUTTONSUP() {
    if (!input::MOUSEPRESSED()) return;
    // The mouse's own wait for a release: it gives back a word once every button is up.
    const bool waitForRelease = input::WAITFORBUTTONRELEASE;
    input::WAITFORBUTTONRELEASE = true;
    input::MOUSEKEYWORD();
    input::WAITFORBUTTONRELEASE = waitForRelease;
}

}  // namespace app
