#include "app/flow.h"

#include <memory>
#include <string>

#include "app/issue_format.h"
#include "app/issues.h"
#include "app/menus.h"
#include "app/opening.h"
#include "app/places.h"
#include "app/speech.h"
#include "app/state.h"
#include "app/viewer.h"
#include "host/files.h"
#include "host/machine.h"
#include "input/input_reset.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "pick/pick_reset.h"
#include "pick/pick_window.h"
#include "screen/popups.h"
#include "screen/screen_reset.h"
#include "screen/text.h"
#include "screen/windows.h"
#include "util/files.h"
#include "util/heap_strings.h"

namespace app {

const char* const BBSNAME = "Lantern Hollow";
const char* const BBSNUMBER = "614-555-0142";

namespace {

constexpr char PATTERN = '\xB0';

void fillWithPattern() { screen::FILLSCREEN(1, 1, 80, 25, screen::BLACK, screen::CYAN, PATTERN); }

struct MessageLine {
    uint8_t row;
    bool prompt;  // the closing prompt is yellow on black, the rest white on red
    std::string text;
};

template <size_t N>
void showMessage(int left, int top, int right, int bottom, const MessageLine (&lines)[N]) {
    const bool opened = screen::GROWMKWIN(left, top, right, bottom, screen::WHITE, screen::RED, 2);
    std::string said;
    for (const MessageLine& line : lines) {
        said.append(util::TRIM(line.text)).append(" ");
        if (line.prompt) {
            screen::WRITECENTER(line.row, screen::YELLOW, screen::BLACK, line.text);
        } else {
            screen::WRITECENTER(line.row, screen::WHITE, screen::RED, line.text);
        }
    }
    tellMessage(said);
    continueWaitWithPause();
    if (opened) screen::RMWIN();
}

// A file the browser could not fetch is not called missing: the line names the cause.
std::string notFoundLine() {
    const std::string& problem = host::files::entryProblem();
    return problem.empty() ? "was not found in the default directory." : "could not be loaded: " + problem + ".";
}

std::string homeBoard() { return std::string(BBSNAME) + ", at " + BBSNUMBER + " HST."; }

// An error on a file that was found is not something the reader can go on from.
void checked(int code, const char* operation, const std::string& name) {
    if (code != 0) host::runtimeError(code, std::string(operation) + " " + name);
}

// The issue is opened once: the first line, the message and the load all use that
// one open file, so nothing done to the name meanwhile changes what is read. False
// when it has gone by the time it is opened.
bool openIssue(const std::string& name) {
    const int opened = FILEVAR.open(name);
    if (opened == host::ERROR_FILE_NOT_FOUND) return false;
    checked(opened, "open", name);
    // The first line, which tells whether the issue is indexed, can be all of a file.
    watchLoad();
    checked(FILEVAR.readLine(INPUT), "read", name);
    return true;
}

void readWhole() {
    STARTLINE = openLine(1);
    DISPLAYPICK();
    DISPOSELINES();
}

void readIndexed() {
    LOADTITLEARRAY();
    if (NOTENOUGHMEMORY || LOADGIVENUP) return;
    // Marked as indexed but without a single title: there is no menu to offer, so the
    // issue is read from its first line, and the issue menu reopens on it afterwards.
    if (TOTALPICKS == 0) {
        readWhole();
        return;
    }
    // The article menu's entries are no issue numbers: the issue menu reopens on the
    // issue just read, whatever title was chosen last.
    const uint16_t issue = CHOICE;
    CHOICE = 0;
    for (;;) {
        fillWithPattern();
        TITLEPICK();
        if (STARTLINE == 0) break;
        STARTLINE = openLine(STARTLINE);
        DISPLAYPICK();
    }
    DISPOSELINES();
    CHOICE = issue;
}

void readUnindexed() {
    showNoIndex();
    LOADMAGAZINE();
    if (NOTENOUGHMEMORY || LOADGIVENUP) return;
    readWhole();
}

template <typename T>
T* heapTable(const char* location) {
    return std::construct_at(static_cast<T*>(util::GETMEM(sizeof(T), location)));
}

template <typename T>
void freeTable(T*& table) {
    void* block = table;
    util::FREEMEM(block, sizeof(T));
    table = nullptr;
}

// The machine is as switched on; each layer is reset, then started from the bottom up.
// The reader's own state starts at its initial values: resetting it would touch every
// page of the empty line store for nothing.
void startModules() {
    input::resetInput();
    screen::resetScreen();
    pick::resetPicks();
    screen::startTextScreen();
    input::startKeyboard();
    input::startMouse();
    pick::startPick();
}

void startUp() {
    input::ENABLEEVENTHANDLING();
    input::SOFTMOUSECURSOR(input::DEFAULTSCREENMASK, input::DEFAULTCURSORMASK);
    screen::SETCRTBORDER(0);
    screen::SETBLINK(false);
    OPENINGSCREEN();
    screen::CLRSCR();
    TITLEARRAY = heapTable<TITLETYPE>("TITLEARRAY");
    TITLEARRAYINDEX = heapTable<TITLEINDEXTYPE>("TITLEARRAYINDEX");
    TITLEARRAYPROMPT = heapTable<TITLEPROMPTTYPE>("TITLEARRAYPROMPT");
    fillWithPattern();
}

void issueLoop() {
    for (;;) {
        QEXPICK();
        NOTENOUGHMEMORY = false;
        if (CHOICE == 0) return;
        const std::string name = issueFileName();
        if (!util::EXIST(name) || !openIssue(name)) {
            // A fetch given up (Esc while it lasted) goes straight back to the menu.
            if (!host::files::entryGivenUp()) showMissingFile();
            continue;
        }
        if (LOADGIVENUP) {
            FILEVAR.close();
            continue;
        }
        if (ISINDEXLINE(INPUT)) {
            readIndexed();
        } else {
            readUnindexed();
        }
    }
}

[[noreturn]] void shutDown() {
    screen::ONCURSOR();
    screen::CLRSCR();
    freeTable(TITLEARRAYPROMPT);
    freeTable(TITLEARRAYINDEX);
    freeTable(TITLEARRAY);
    screen::SETBLINK(true);
    host::exitProgram(0);
}

}  // namespace

void continueWait() {
    // A button still down from the screen before does not end this one.
    input::ignoreHeldButtons();
    // KEYPRESSED gives the idle notification between polls and pumps the input itself.
    while (!input::KEYPRESSED() && !input::MOUSEPRESSED()) {
    }
}

void continueWaitWithPause() {
    continueWait();
    if (input::MOUSEPRESSED()) input::DELAY(200);
}

void showMissingFile() {
    const MessageLine lines[] = {
        {10, false, "Quillory #" + FILETOREAD + ", file name QEX-" + FILETOREAD + ".TXT"},
        {11, false, notFoundLine()},
        {12, false, "A copy of Quillory #" + FILETOREAD + " can be downloaded"},
        {13, false, "from the home BBS, " + homeBoard()},
        {15, true, " Press any key/mouse button to continue "},
    };
    showMessage(10, 8, 70, 17, lines);
}

void showNoIndex() {
    const MessageLine lines[] = {
        {10, false, "Your copy of Quillory #" + FILETOREAD + " does not contain the"},
        {11, false, "indexes necessary to compile a menu of articles/reviews to select from."},
        {12, false, "This reader will merely allow you to scroll through the entire"},
        {13, false, "magazine without being able to select individual articles/reviews to"},
        {14, false, "read. Updated copies of the Quillory magazines can be"},
        {15, false, "downloaded from the home BBS, " + homeBoard()},
        {17, true, " Press any key/mouse button to continue loading magazine "},
    };
    showMessage(3, 8, 77, 19, lines);
}

int QUILLORY() {
    startModules();
    startUp();
    issueLoop();
    shutDown();
}

}  // namespace app
