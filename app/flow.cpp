#include "app/flow.h"

#include <memory>
#include <string>

#include "app/issues.h"
#include "app/menus.h"
#include "app/opening.h"
#include "app/state.h"
#include "app/viewer.h"
#include "host/files.h"
#include "host/machine.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "pick/pick_window.h"
#include "screen/popups.h"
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
    screen::GROWMKWIN(left, top, right, bottom, screen::WHITE, screen::RED, 2);
    for (const MessageLine& line : lines) {
        if (line.prompt) {
            screen::WRITECENTER(line.row, screen::YELLOW, screen::BLACK, line.text);
        } else {
            screen::WRITECENTER(line.row, screen::WHITE, screen::RED, line.text);
        }
    }
    continueWaitWithPause();
    screen::RMWIN();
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

void readFirstLine(const std::string& name) {
    checked(FILEVAR.open(name), "open", name);
    checked(FILEVAR.readLine(INPUT), "read", name);
    checked(FILEVAR.close(), "close", name);
}

bool isIndexed(const std::string& firstLine) {
    return firstLine.size() >= 2 && firstLine[0] == '<' && firstLine[1] == '>';
}

void readWhole() {
    STARTLINE = 1;
    DISPLAYPICK();
    DISPOSELINES();
}

void readIndexed() {
    LOADTITLEARRAY();
    if (NOTENOUGHMEMORY) return;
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
        DISPLAYPICK();
    }
    DISPOSELINES();
    CHOICE = issue;
}

void readUnindexed() {
    showNoIndex();
    LOADMAGAZINE();
    if (NOTENOUGHMEMORY) return;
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

void startModules() {
    screen::startTextScreen();
    input::startKeyboard();
    screen::resetPopups();
    screen::resetWindows();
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
        if (!util::EXIST(name)) {
            showMissingFile();
            continue;
        }
        readFirstLine(name);
        if (isIndexed(INPUT)) {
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
