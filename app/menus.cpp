#include "app/menus.h"

#include <memory>

#include "app/archive_search.h"
#include "app/places.h"
#include "app/speech.h"
#include "app/state.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "pick/pick_search.h"
#include "screen/text.h"
#include "screen/windows.h"
#include "util/heap_strings.h"
#include "util/strings.h"

namespace app {

const pick::PICKCOLORARRAY PICKCOLORS1 = {0x1F, 0x1E, 0x2F, 0x4F, 0x70, 0x70, 0x70};

const char* const ARTICLEDESCRIPTION = " Article, list, or other points of interest ";
const char* const REVIEWDESCRIPTION = " Book or magazine review or description ";

namespace {

constexpr uint8_t ISSUEMENUTOP = 5;
constexpr uint8_t ARTICLEMENUTOP = 3;
constexpr uint8_t MENUBOTTOM = 21;
constexpr uint8_t DESCRIPTIONROW = 23;
constexpr char PATTERN = '\xB0';

// Both menus search by typing, run vertically and take the mouse when there is one.
void prepareList(pick::USERPROC hook) {
    pick::PICKSRCH = pick::STRINGPICKSRCH;
    pick::SETVERTICALPICK();
    pick::ENABLEPICKMOUSE();
    pick::PICKUSERPTR = hook;
}

void headerAndFooter(const std::string& header, const std::string& footer) {
    screen::WRITEAT(1, 1, screen::WHITE, screen::RED, util::CENTER(header, 80));
    screen::WRITEAT(1, 25, screen::BLACK, screen::YELLOW, util::CENTER(footer, 80));
    tellScreenName(header + ". " + footer);
}

// On a monochrome display the menu colours become normal, bright and reverse, so the
// bar still stands out; in colour they are unchanged.
pick::PICKCOLORARRAY menuColours() {
    pick::PICKCOLORARRAY colours = PICKCOLORS1;
    for (auto& attr : colours) attr = screen::MAPCOLOR(attr);
    return colours;
}

void reportNoWindow() { screen::WRITELN("Unable to execute PickWindow"); }

}  // namespace

std::string QEXPICKLIST(uint16_t item) {
    input::WAITFORBUTTONRELEASE = false;
    return (*QEXARRAY)[item].str();
}

std::string TITLEPICKLIST(uint16_t item) {
    input::WAITFORBUTTONRELEASE = false;
    return (*TITLEARRAY)[item].str();
}

// The issue menu draws nothing under its list; the page hears of the bar.
void DUMMYPROMPT(uint16_t item) { tellBarEntry(item, ISSUES, (*QEXARRAY)[item].str()); }

void TITLEPROMPT(uint16_t item) {
    // The row is refilled first so that a shorter description leaves nothing of a
    // longer one behind.
    screen::FILLSCREEN(1, DESCRIPTIONROW, 80, DESCRIPTIONROW, screen::BLACK, screen::CYAN, PATTERN);
    if (item < 1 || item > TOTALPICKS) return;
    tellBarEntry(item, TOTALPICKS, (*TITLEARRAY)[item].str());
    const bool review = (*TITLEARRAYPROMPT)[item] == '^';
    screen::WRITECENTER(DESCRIPTIONROW, screen::YELLOW, screen::BLACK,
                        review ? REVIEWDESCRIPTION : ARTICLEDESCRIPTION);
}

void QEXPICK() {
    QEXARRAY = std::construct_at(static_cast<QEXTYPE*>(util::GETMEM(sizeof(QEXTYPE), "QEXPICK")));
    prepareList(DUMMYPROMPT);
    for (uint16_t issue = 1; issue <= ISSUES; ++issue) {
        (*QEXARRAY)[issue] = " Quillory #" + util::LONG2STR(issue) + " ";
    }
    LISTWIDTH = 30;
    UPPERLEFT = static_cast<uint8_t>((80 - LISTWIDTH) / 2);
    headerAndFooter("Quillory Selection Menu", "Select the magazine you want to view");
    const ARCHIVESEARCHKEY findKey;  // F3 finds a word in every issue
    tellIssueMenu();
    openIssue();

    const uint8_t right = static_cast<uint8_t>(UPPERLEFT + LISTWIDTH + 1);
    if (!pick::PICKWINDOW(QEXPICKLIST, ISSUES, UPPERLEFT, ISSUEMENUTOP, right, MENUBOTTOM, true,
                          menuColours(), "", CHOICE)) {
        reportNoWindow();
    }
    if (pick::PICKCMDNUM == pick::PKSEXIT) {
        CHOICE = 0;
    } else {
        FILETOREAD = util::LONG2STR(CHOICE);
    }

    void* block = QEXARRAY;
    util::FREEMEM(block, sizeof(QEXTYPE));
    QEXARRAY = nullptr;
}

void TITLEPICK() {
    prepareList(TITLEPROMPT);
    screen::CLEARTEXT(1, DESCRIPTIONROW, 80, DESCRIPTIONROW, screen::BLACK, screen::BLACK);
    headerAndFooter("Quillory #" + FILETOREAD, "Select article/review you want to view");
    tellArticleMenu();
    openArticle();

    const uint8_t right = static_cast<uint8_t>(UPPERLEFT + LISTWIDTH + 1);
    const bool shown = pick::PICKWINDOW(TITLEPICKLIST, TOTALPICKS, UPPERLEFT, ARTICLEMENUTOP, right,
                                        MENUBOTTOM, true, menuColours(), "", CHOICE);
    if (!shown) reportNoWindow();
    // Without a menu on the screen CHOICE may still be 0, or an entry of an earlier
    // list: a line number is only ever taken from a title that exists, and otherwise
    // the reader goes back to the issue menu as if the menu had been left.
    const bool titleChosen = pick::PICKCMDNUM != pick::PKSEXIT && CHOICE >= 1 && CHOICE <= TOTALPICKS;
    STARTLINE = titleChosen ? (*TITLEARRAYINDEX)[CHOICE] : 0;

    input::WAITFORBUTTONRELEASE = true;
    screen::FILLSCREEN(1, DESCRIPTIONROW, 80, DESCRIPTIONROW, screen::BLACK, screen::CYAN, PATTERN);
    // With a mouse the menu always ends with this pause, so a button that ended it is
    // not taken again by the viewer.
    if (input::MOUSEINSTALLED) input::DELAY(200);
}

}  // namespace app
