// Finding in the viewer. A search starts on the line below the top of the page (above
// it, going back) and takes each line once, whole: the next search starts again from
// the line then at the top, so a line is found once however often the word is in it.
//
// State: the mark is the line and cells of the last match; while there is one, every
// match of the word on the page is marked, as far as the page shows it sideways. A
// match found left of where the page stands brings the page back to it; one past the
// right edge is named on row 25, and Right then brings it into view. The note is row
// 25 borrowed for one key (its cells kept to be put back). A new viewer starts without
// either, unless a mark was set for it.
#include "app/find_viewer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/find_prompt.h"
#include "app/issue_format.h"
#include "app/menus.h"
#include "app/speech.h"
#include "app/state.h"
#include "app/viewer_layout.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "screen/popups.h"
#include "screen/text.h"
#include "screen/windows.h"

namespace app {

std::string FINDWORD;

namespace {

constexpr size_t LEADING = LEADINGBLANKS;
constexpr size_t SHOWNTEXT = PAGEWIDTH - LEADING;  // of an issue line, on the page
constexpr uint8_t NOTEROW = 25;

constexpr uint16_t KEY_F3 = 0x3D00;
constexpr uint16_t KEY_SHIFT_F3 = 0x5600;

struct Mark {
    uint16_t line = 0;  // 0: none
    uint8_t column = 0;  // offset in the stored line, leading blanks included
    uint8_t length = 0;
};
Mark MARK;
Mark ARMED;
FINDPATTERN PATTERN;  // the word the marks show, while there is a mark

std::array<uint8_t, 160> NOTEUNDER{};
bool NOTESHOWN = false;
bool NOTEFRESH = false;  // shown by the key just acted on: it stays for one more page

std::string_view storedLine(uint16_t line) {
    const util::HEAPSTRING ref = S[line];
    if (ref == nullptr) return {};
    return {reinterpret_cast<const char*>(ref + 1), ref[0]};
}

// The issue's own text of a stored line: what follows the two leading blanks.
std::string_view issueText(uint16_t line) {
    const std::string_view stored = storedLine(line);
    return stored.size() > LEADING ? stored.substr(LEADING) : std::string_view();
}

void showNote(std::string_view text) {
    tellMessage(std::string(text));
    if (!NOTESHOWN) {
        screen::PARTSAVE(1, NOTEROW, 80, NOTEROW, NOTEUNDER.data());
    } else {
        screen::PARTRESTORE(1, NOTEROW, 80, NOTEROW, NOTEUNDER.data());
    }
    // The whole row: a note written over the middle of a longer help line would read
    // as one sentence with both ends of the help.
    const uint8_t background = input::MOUSEINSTALLED ? screen::YELLOW : screen::LIGHTGREEN;
    screen::CLEARTEXT(1, NOTEROW, 80, NOTEROW, screen::BLACK, background);
    screen::WRITECENTER(NOTEROW, screen::BLACK, background, text);
    NOTESHOWN = true;
    NOTEFRESH = true;
}

// The cells of an issue line's characters from `column` on, as far as the page shows them.
void markCells(uint8_t row, size_t column, size_t length, uint8_t attr) {
    const size_t first = std::max<size_t>(column, PAGESHIFT);
    const size_t end = std::min<size_t>(column + length, PAGESHIFT + SHOWNTEXT);
    if (first >= end) return;
    const auto cell = [](size_t at) { return static_cast<uint8_t>(PAGELEFT + LEADING + at - PAGESHIFT); };
    screen::ATTRIB(cell(first), row, cell(end - 1), row, attr & 0x0F, attr >> 4);
}

// Every match of the word on the page, as far as the page shows it, as less marks them.
void drawMarks(uint16_t first) {
    if (MARK.line == 0 || PATTERN.length == 0) return;
    const uint8_t bar = screen::MAPCOLOR(PICKCOLORS1[pick::SELECTATTR]);
    // A match that begins on the page's last column still shows its first cell.
    const size_t seen = PAGESHIFT + SHOWNTEXT + PATTERN.length - 1;
    for (uint16_t row = 0; row < PAGEROWS; ++row) {
        const uint32_t line = uint32_t{first} + row;
        if (line > TOTALLINES) break;
        const std::string_view text = issueText(static_cast<uint16_t>(line)).substr(0, seen);
        for (size_t from = 0; from < text.size();) {
            const size_t at = FINDIN(PATTERN, text.substr(from));
            if (at == NOTFOUND) break;
            markCells(static_cast<uint8_t>(PAGETOP + row), from + at, PATTERN.length, bar);
            from += at + PATTERN.length;
        }
    }
}

bool pastRightEdge(size_t column) { return column >= PAGESHIFT + SHOWNTEXT; }

std::string pastEdgeNote(size_t column) {
    return " Found past the right edge of the page, at column " + std::to_string(column + 1) + " ";
}

uint16_t search(uint16_t first, uint16_t total, bool forward) {
    const FINDPATTERN pattern = MAKEFINDPATTERN(FINDWORD);
    bool wrapped = false;
    size_t column = 0;
    const uint16_t line = FINDLINE(pattern, first, total, forward, wrapped, column);
    if (line == 0) {
        SHOWFINDMESSAGE("\"" + FINDWORD + "\" not found");
        return first;
    }
    MARK = {line, static_cast<uint8_t>(column + LEADING), pattern.length};
    PATTERN = pattern;
    if (column < PAGESHIFT) PAGESHIFT = static_cast<uint8_t>(column / SIDESTEP * SIDESTEP);
    if (pastRightEdge(column)) {
        showNote(pastEdgeNote(column));
    } else if (wrapped) {
        showNote(forward ? " Passed the end: found from the start " : " Passed the start: found from the end ");
    }
    return line;
}

uint16_t askAndFind(uint16_t first, uint16_t total) {
    if (!ASKFINDWORD(FINDWORD)) return first;
    return search(first, total, true);
}

uint16_t findNext(uint16_t first, uint16_t total) {
    return FINDWORD.empty() ? first : search(first, total, true);
}

uint16_t findPrevious(uint16_t first, uint16_t total) {
    return FINDWORD.empty() ? first : search(first, total, false);
}

uint16_t findAgain(uint16_t first, uint16_t total) {
    return FINDWORD.empty() ? askAndFind(first, total) : search(first, total, true);
}

}  // namespace

uint16_t FINDLINE(const FINDPATTERN& pattern, uint16_t top, uint16_t total, bool forward, bool& wrapped,
                  size_t& column) {
    wrapped = false;
    if (total == 0 || pattern.length == 0) return 0;
    // A top of 0 or past the end lies before line 1 going forward, after line T going back.
    const int32_t T = total;
    int32_t from = top;
    if (from > T) from = forward ? T : T + 1;
    if (from == 0 && !forward) from = T + 1;
    bool roundAgain = false;
    for (int32_t step = 1; step <= T; ++step) {
        int32_t line = forward ? from + step : from - step;
        if (line > T) line -= T, roundAgain = true;
        if (line < 1) line += T, roundAgain = true;
        const size_t at = FINDIN(pattern, issueText(static_cast<uint16_t>(line)));
        if (at != NOTFOUND) {
            column = at;
            wrapped = roundAgain;
            return static_cast<uint16_t>(line);
        }
    }
    return 0;
}

void MARKFOUNDLINE(uint16_t line, uint8_t column, uint8_t length) {
    ARMED = {line, static_cast<uint8_t>(column + LEADING), length};
}

void VIEWERFINDSTART() {
    MARK = ARMED;
    ARMED = {};
    NOTESHOWN = false;
    NOTEFRESH = false;
    PATTERN = MAKEFINDPATTERN(MARK.line != 0 ? FINDWORD : std::string());
    // A line picked from the search's list says where its match is, as a search here would.
    if (MARK.line != 0 && pastRightEdge(MARK.column - LEADING)) showNote(pastEdgeNote(MARK.column - LEADING));
}

void VIEWERPAGEDRAWN(uint16_t first) {
    drawMarks(first);
    if (!NOTESHOWN) return;
    if (NOTEFRESH) {
        NOTEFRESH = false;
        return;
    }
    screen::PARTRESTORE(1, NOTEROW, 80, NOTEROW, NOTEUNDER.data());
    NOTESHOWN = false;
}

VIEWERMOVE VIEWERFINDKEY(uint16_t key) {
    if (key == KEY_F3) return findAgain;
    if (key == KEY_SHIFT_F3) return findPrevious;
    // The characters alone decide, wherever the key sits on the keyboard.
    switch (key & 0xFF) {
        case '/': return askAndFind;
        case 'n': return findNext;
        case 'N': return findPrevious;
        default: return nullptr;
    }
}

uint8_t SHIFTSHOWINGMARK(uint16_t first) {
    if (MARK.line == 0 || MARK.line < first || MARK.line - first >= PAGEROWS) return PAGESHIFT;
    const size_t end = MARK.column - LEADING + MARK.length;
    if (end <= PAGESHIFT + SHOWNTEXT) return PAGESHIFT;
    return static_cast<uint8_t>((end - SHOWNTEXT + SIDESTEP - 1) / SIDESTEP * SIDESTEP);
}

void resetViewerFind() {
    FINDWORD.clear();
    MARK = {};
    ARMED = {};
    PATTERN = {};
    NOTESHOWN = false;
    NOTEFRESH = false;
}

}  // namespace app
