// The search across the issues, run from inside the issue menu's key function: the
// menu's list is still running underneath, so everything this changes on its way
// (the screen, the cursor, the mouse window and buttons, the list's hooks, the issue
// values the loader and the viewer use) is put back before the key goes to the list.
#include "app/archive_search.h"

#include <array>
#include <memory>
#include <string>

#include "app/find_prompt.h"
#include "app/find_viewer.h"
#include "app/flow.h"
#include "app/issues.h"
#include "app/menus.h"
#include "app/places.h"
#include "app/speech.h"
#include "app/state.h"
#include "app/viewer.h"
#include "host/files.h"
#include "host/machine.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "pick/pick_search.h"
#include "pick/pick_window.h"
#include "screen/popups.h"
#include "screen/text.h"
#include "screen/windows.h"
#include "util/files.h"
#include "util/heap_strings.h"
#include "util/strings.h"

namespace app {
namespace {

constexpr uint16_t KEY_F3 = 0x3D00;
constexpr char PATTERN = '\xB0';
constexpr char TOCOME = '\xB0';
constexpr char DONE = '\xDB';
constexpr uint8_t LISTTOP = 3;
constexpr uint8_t LISTBOTTOM = 21;
constexpr uint8_t COUNTROW = 23;
constexpr uint8_t PROGRESSROW = 14;
constexpr uint64_t STOPLOOKMS = 30;  // a stop comes quicker than a person notices
const char* const STOPHINT = " Esc to stop ";

pick::KEYFUNC UNDERKEYS = nullptr;  // the key function the F3 key function reads from
FOUNDTYPE* FOUND = nullptr;
uint16_t FOUNDCOUNT = 0;
uint8_t WORDLENGTH = 0;
std::array<uint8_t, 80 * 25 * 2> SCREENUNDER{};

uint16_t searchKey() {
    const uint16_t key = UNDERKEYS != nullptr ? UNDERKEYS() : input::READKEYWORD();
    if (key == KEY_F3) ARCHIVESEARCH();
    return key;
}

// Everything the search changes that the list under it relies on.
struct Surroundings {
    uint16_t cursorPosition = 0, cursorShape = 0;
    bool mouseShown = false, waitForRelease = false;
    uint8_t mouseLeft = 0, mouseTop = 0, mouseRight = 0, mouseBottom = 0;
    int pointerColumn = 0, pointerRow = 0;
    pick::KEYFUNC keys = nullptr;
    pick::USERPROC hook = nullptr;
    pick::SRCHTYPE search = pick::NOPICKSRCH;
    bool pickMouse = false;
    uint8_t command = 0;
    char character = 0;
    std::string issue;
    uint16_t startLine = 0, totalLines = 0;
    host::page::Screen named;  // the screen a screen reader was told of
};

Surroundings leave() {
    Surroundings s;
    s.named = namedScreen();
    screen::PARTSAVE(1, 1, 80, 25, SCREENUNDER.data());
    screen::GETCURSORSTATE(s.cursorPosition, s.cursorShape);
    s.mouseShown = input::MOUSECURSORON;
    s.waitForRelease = input::WAITFORBUTTONRELEASE;
    s.mouseLeft = static_cast<uint8_t>(input::MOUSEXLO + 1);
    s.mouseTop = static_cast<uint8_t>(input::MOUSEYLO + 1);
    s.mouseRight = input::MOUSEXHI;
    s.mouseBottom = input::MOUSEYHI;
    s.pointerColumn = input::MOUSEWHEREX() + input::MOUSEXLO;
    s.pointerRow = input::MOUSEWHEREY() + input::MOUSEYLO;
    s.keys = pick::PICKKEYPTR;
    s.hook = pick::PICKUSERPTR;
    s.search = pick::PICKSRCH;
    s.pickMouse = pick::PICKMOUSEENABLED;
    s.command = pick::PICKCMDNUM;
    s.character = pick::PICKCHAR;
    s.issue = FILETOREAD;
    s.startLine = STARTLINE;
    s.totalLines = TOTALLINES;
    input::HIDEMOUSE();
    // The search's screens use the whole screen, as the viewer expects.
    input::FULLMOUSEWINDOW();
    pick::PICKKEYPTR = UNDERKEYS;
    return s;
}

void comeBack(const Surroundings& s) {
    // A button that ended the last screen would act at once on the list underneath.
    AWAITBUTTONSUP();
    input::HIDEMOUSE();
    screen::PARTRESTORE(1, 1, 80, 25, SCREENUNDER.data());
    screen::RESTORECURSORSTATE(s.cursorPosition, s.cursorShape);
    input::MOUSEWINDOW(s.mouseLeft, s.mouseTop, s.mouseRight, s.mouseBottom);
    input::MOUSEGOTOXY(static_cast<uint8_t>(s.pointerColumn - input::MOUSEXLO),
                       static_cast<uint8_t>(s.pointerRow - input::MOUSEYLO));
    input::WAITFORBUTTONRELEASE = s.waitForRelease;
    if (s.mouseShown) input::SHOWMOUSE();
    pick::PICKKEYPTR = s.keys;
    pick::PICKUSERPTR = s.hook;
    pick::PICKSRCH = s.search;
    pick::PICKMOUSEENABLED = s.pickMouse;
    pick::PICKCMDNUM = s.command;
    pick::PICKCHAR = s.character;
    FILETOREAD = s.issue;
    STARTLINE = s.startLine;
    TOTALLINES = s.totalLines;
    NOTENOUGHMEMORY = false;
    tellScreenAgain(s.named);
}

// ---- Reading the issues ---------------------------------------------------------------

uint16_t SHOWNISSUE = 0;   // the issue the progress line shows
uint64_t NEXTLOOKMS = 0;  // inside an issue, input is looked at no oftener than this

void showProgress(uint16_t issue) {
    SHOWNISSUE = issue;
    screen::WRITECENTER(13, screen::WHITE, screen::RED, util::PAD("Searching Quillory #" + util::LONG2STR(issue), 22));
    std::string line(ISSUES, TOCOME);
    for (uint16_t done = 0; done + 1 < issue; ++done) line[done] = DONE;
    screen::WRITECENTER(PROGRESSROW, screen::YELLOW, screen::RED, line);
}

// Esc or a right press since the last look. Other keys stay for the list, as typed
// ahead; those typed before the Esc go with it.
bool stopAsked() {
    // The reading never sleeps: a glance shows the progress line and takes input in.
    host::glance();
    if (input::TAKEKEYSTHROUGH(input::KEY_ESC)) return true;
    return input::MOUSEPRESSED() && (input::MOUSESTATUS & input::RIGHTBUTTON) != 0;
}

bool scanGoesOn(uint16_t issue) {
    const uint64_t now = input::NOWMS();
    if (issue == SHOWNISSUE && now < NEXTLOOKMS) return true;
    NEXTLOOKMS = now + STOPLOOKMS;
    if (issue != SHOWNISSUE) showProgress(issue);
    return !stopAsked();
}

SCANRESULT scanWithProgress(const FINDPATTERN& pattern) {
    const bool opened = OPENFINDPOPUP(false, 20, 11, 60, 16);
    screen::WRITECENTER(15, screen::YELLOW, screen::RED, STOPHINT);
    // The press that ended the prompt is not a request to stop.
    input::ignoreHeldButtons();
    SHOWNISSUE = 0;
    const SCANRESULT result = SCANISSUES(pattern, *FOUND, scanGoesOn);
    CLOSEFINDPOPUP(opened);
    return result;
}

// ---- The list of lines found ---------------------------------------------------------

std::string foundItem(uint16_t item) {
    // As in the menus: a held button acts again at every poll.
    input::WAITFORBUTTONRELEASE = false;
    if (item < 1 || item > FOUNDCOUNT) return {};
    return (*FOUND)[item].entry.str();
}

// Appended piece by piece: GCC 12 sees a false overlap (-Wrestrict) in a literal
// joined to a temporary string with operator+. The issues not read come after the
// count, as much as the row holds.
std::string countLine(const SCANRESULT& result) {
    std::string line = " ";
    if (result.stopped) {
        line.append("Search stopped - ").append(util::LONG2STR(result.count));
        line.append(result.count == 1 ? " line" : " lines").append(" found so far");
    } else if (result.more) {
        line.append("The first ").append(util::LONG2STR(MAXFOUND)).append(" lines found - there are more");
    } else {
        line.append(util::LONG2STR(result.count)).append(result.count == 1 ? " line found" : " lines found");
    }
    if (result.unread != 0) line.append(" - ").append(UNREADLINE(result.unread, 80 - line.size() - 4));
    return line.append(" ");
}

void drawListScreen(const std::string& word, const SCANRESULT& result) {
    screen::FILLSCREEN(1, 1, 80, 25, screen::BLACK, screen::CYAN, PATTERN);
    screen::WRITEAT(1, 1, screen::WHITE, screen::RED, util::CENTER("Lines that hold \"" + word + "\"", 80));
    screen::WRITECENTER(COUNTROW, screen::YELLOW, screen::BLACK, countLine(result));
    screen::WRITEAT(1, 25, screen::BLACK, screen::YELLOW, util::CENTER("Select the line you want to view", 80));
    tellScreenName("Lines that hold \"" + word + "\". Select the line you want to view");
    tellCount(countLine(result));
}

pick::PICKCOLORARRAY listColours() {
    pick::PICKCOLORARRAY colours = PICKCOLORS1;
    for (auto& attr : colours) attr = screen::MAPCOLOR(attr);
    return colours;
}

void tellFoundEntry(uint16_t item) {
    if (item >= 1 && item <= FOUNDCOUNT) tellBarEntry(item, FOUNDCOUNT, (*FOUND)[item].entry.str());
}

// True when a line was picked; `choice` is the entry under the bar either way.
bool pickLine(uint16_t& choice) {
    pick::PICKSRCH = pick::STRINGPICKSRCH;
    pick::SETVERTICALPICK();
    pick::ENABLEPICKMOUSE();
    pick::PICKUSERPTR = tellFoundEntry;
    const bool shown = pick::PICKWINDOW(foundItem, FOUNDCOUNT, 2, LISTTOP, 79, LISTBOTTOM, true, listColours(), "",
                                        choice);
    pick::PICKKEYPTR = UNDERKEYS;
    return shown && pick::PICKCMDNUM != pick::PKSEXIT;
}

void viewLine(const FOUNDREC& found) {
    FILETOREAD = util::LONG2STR(found.issue);
    // The file may have gone since it was read; a fetch given up goes back to the list.
    if (!util::EXIST(issueFileName())) {
        if (!host::files::entryGivenUp()) showMissingFile();
        return;
    }
    LOADMAGAZINE();
    if (NOTENOUGHMEMORY) {
        NOTENOUGHMEMORY = false;
        return;
    }
    const bool lineThere = found.line <= TOTALLINES;
    STARTLINE = lineThere ? found.line : 1;
    if (lineThere) MARKFOUNDLINE(found.line, found.column, WORDLENGTH);
    DISPLAYPICK();
    DISPOSELINES();
}

void offerLines(const std::string& word, const SCANRESULT& result) {
    FOUNDCOUNT = result.count;
    uint16_t choice = 1;
    for (;;) {
        drawListScreen(word, result);
        tellFoundList();
        if (!pickLine(choice)) break;
        // As the article menu ends: the button that picked must not act in the viewer.
        input::WAITFORBUTTONRELEASE = true;
        if (input::MOUSEINSTALLED) input::DELAY(200);
        viewLine((*FOUND)[choice]);
    }
    FOUNDCOUNT = 0;
}

void findEverywhere(const std::string& word) {
    if (!util::GETMEMCHECK(FOUND)) {
        SHOWFINDMESSAGE("Not enough main memory to search the magazines!");
        return;
    }
    std::construct_at(FOUND);
    FINDWORD = word;
    const FINDPATTERN pattern = MAKEFINDPATTERN(word);
    WORDLENGTH = pattern.length;
    const SCANRESULT result = scanWithProgress(pattern);
    if (result.count == 0 && result.stopped) {
        // Stopped before anything was found: straight back to the issue menu.
    } else if (result.count == 0) {
        SHOWFINDMESSAGE("\"" + word + "\" found in no issue", UNREADLINE(result.unread, FINDMESSAGEROOM));
    } else {
        offerLines(word, result);
    }
    util::FREEMEMCHECK(FOUND);
}

}  // namespace

ARCHIVESEARCHKEY::ARCHIVESEARCHKEY() {
    UNDERKEYS = pick::PICKKEYPTR;
    pick::PICKKEYPTR = searchKey;
}

ARCHIVESEARCHKEY::~ARCHIVESEARCHKEY() {
    pick::PICKKEYPTR = UNDERKEYS;
    UNDERKEYS = nullptr;
}

void ARCHIVESEARCH() {
    const Surroundings surroundings = leave();
    std::string word;
    if (ASKFINDWORD(word)) findEverywhere(word);
    comeBack(surroundings);
    // The list of lines found, if there was one, has given the issue menu back.
    tellIssueMenu();
}

void resetArchiveSearch() {
    UNDERKEYS = nullptr;
    FOUND = nullptr;
    FOUNDCOUNT = 0;
    WORDLENGTH = 0;
    SHOWNISSUE = 0;
    NEXTLOOKMS = 0;
}

}  // namespace app
