// The loaders: an issue file line by line into the line store, with two blanks ahead
// of every line, and for an indexed issue its title lines into the title tables.
//
// Invariants:
// - S[1..TOTALLINES] hold the lines read so far (null where the heap had no block for
//   one); every entry past TOTALLINES is null, because the store is emptied with
//   DISPOSELINES before the next issue is read.
// - Nothing is written past a table: the store stops taking lines at MAXLINES and
//   the title tables stop taking titles at MAXTITLES (later title lines stay text).
// - The loaders take heap only for lines and for their own popups.
#include "app/issues.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/flow.h"
#include "app/issue_format.h"
#include "app/state.h"
#include "host/machine.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "screen/popups.h"
#include "screen/text.h"
#include "util/heap_strings.h"
#include "util/short_string.h"
#include "util/strings.h"

namespace app {

bool LOADGIVENUP = false;

namespace {

using PopupOpener = bool (*)(int, int, int, int, uint8_t, uint8_t, int);

constexpr int DOUBLELINE = 2;

void closePopup(bool opened) {
    if (opened) screen::RMWIN();
}

bool openScanning(PopupOpener open) {
    const bool opened = open(20, 12, 60, 16, screen::WHITE, screen::RED, DOUBLELINE);
    screen::WRITECENTER(14, screen::WHITE, screen::RED, "Scanning Quillory #" + FILETOREAD);
    return opened;
}

// A failed open, read or close of an issue that was found cannot be gone on from.
void checked(int code, const char* operation) {
    if (code != 0) host::runtimeError(code, std::string(operation) + " " + issueFileName());
}

void memoryStop(bool scanningOpen) {
    closePopup(scanningOpen);
    // With the heap this low the message cannot save what it covers: it stays on the
    // screen until the next screen is drawn over it.
    const bool messageOpen = screen::GROWMKWIN(10, 10, 70, 16, screen::WHITE, screen::RED, DOUBLELINE);
    screen::WRITECENTER(12, screen::WHITE, screen::RED, "Not enough main memory to load magazine!");
    screen::WRITECENTER(14, screen::YELLOW, screen::BLACK, " Press any key/mouse button to continue ");
    continueWait();
    closePopup(messageOpen);
    checked(FILEVAR.close(), "close");
    DISPOSELINES();
    if (input::MOUSEPRESSED()) input::DELAY(200);
    NOTENOUGHMEMORY = true;
}

// The line read last, when it is a title, becomes the next menu entry.
void collectTitle() {
    if (!ISTITLELINE(INPUT) || TOTALPICKS >= MAXTITLES) return;
    ++TOTALPICKS;
    (*TITLEARRAYPROMPT)[TOTALPICKS] = INPUT[0];
    INPUT = TITLETEXT(INPUT);
    util::ShortString<58>& entry = (*TITLEARRAY)[TOTALPICKS];
    entry = " " + INPUT + " ";
    (*TITLEARRAYINDEX)[TOTALPICKS] = TOTALLINES;
    LISTWIDTH = std::max<uint16_t>(LISTWIDTH, entry.length);
}

// Esc gives a load up once it has taken this long; keys other than Esc stay waiting.
constexpr uint64_t GIVE_UP_AFTER_MS = 300;
constexpr int LINES_BETWEEN_LOOKS = 256;
uint64_t loadStarted = 0;

// Present and take input in, as a wait would; true when Esc is among the waiting keys
// (it goes, with those typed before it).
bool escapePressed() {
    host::present();
    input::TAKEINPUT();
    return input::TAKEKEYSTHROUGH(input::KEY_ESC);
}

// Between lines, and from the file layer between reads: a slow disk can take seconds
// over one line, the first one too.
bool escapeGivesUp() {
    if (!LOADGIVENUP && host::now() - loadStarted > GIVE_UP_AFTER_MS && escapePressed()) LOADGIVENUP = true;
    return LOADGIVENUP;
}

void giveUp(bool scanningOpen) {
    FILEVAR.close();
    DISPOSELINES();
    closePopup(scanningOpen);
    LOADGIVENUP = true;
}

// Reads the whole issue, or its first MAXLINES lines, going on from the line already
// in INPUT when the file is open. False after a memory stop or when given up.
bool readIssue(bool withTitles, bool scanningOpen) {
    watchLoad();
    if (!FILEVAR.isOpen()) {
        checked(FILEVAR.open(issueFileName()), "open");
        checked(FILEVAR.readLine(INPUT), "read");
    }
    std::string stored;  // one buffer for every line: a long issue should not allocate per line
    for (;;) {
        if (util::MEMAVAIL() < MEMORYFLOOR) {
            memoryStop(scanningOpen);
            return false;
        }
        ++TOTALLINES;
        stored.assign(LEADINGBLANKS, ' ');
        stored.append(INPUT, 0, STOREDTEXT);
        S[TOTALLINES] = util::STRINGTOHEAP(stored);
        if (withTitles) collectTitle();
        const bool ended = FILEVAR.atEnd() || TOTALLINES >= MAXLINES;
        if (LOADGIVENUP || (!ended && TOTALLINES % LINES_BETWEEN_LOOKS == 0 && escapeGivesUp())) {
            giveUp(scanningOpen);
            return false;
        }
        if (ended) break;
        checked(FILEVAR.readLine(INPUT), "read");
    }
    checked(FILEVAR.close(), "close");
    return true;
}

}  // namespace

void watchLoad() {
    loadStarted = host::now();
    LOADGIVENUP = false;
    FILEVAR.watch(escapeGivesUp);
}

void LOADTITLEARRAY() {
    TOTALPICKS = 0;
    LISTWIDTH = 0;
    TOTALLINES = 0;
    const bool scanningOpen = openScanning(screen::MKWIN);
    if (!readIssue(true, scanningOpen)) return;
    UPPERLEFT = static_cast<uint8_t>((80 - LISTWIDTH) / 2);
    closePopup(scanningOpen);
}

void LOADMAGAZINE() {
    TOTALLINES = 0;
    const bool scanningOpen = openScanning(screen::GROWMKWIN);
    if (!readIssue(false, scanningOpen)) return;
    closePopup(scanningOpen);
}

void DISPOSELINES() {
    for (K = 1; K <= TOTALLINES; ++K) {
        util::DISPOSESTRING(S[K]);
        S[K] = nullptr;
    }
}

}  // namespace app
