// The pick list's settings and hooks, the layout choice, and PICKWINDOW: a window
// sized to the items, a list run in it, the screen under it put back.
//
// Settings, layout and hooks carry over from one list to the next; a list itself
// lives inside one call. Whatever a call changes of the settings and the working
// state is copied back before it returns, so callers see them as they left them.
#include "pick/pick_window.h"

#include <algorithm>
#include <string>

#include "input/keyboard.h"
#include "input/mouse.h"
#include "pick/pick_list.h"
#include "pick/pick_search.h"

namespace pick {

uint16_t PICKMINROWS = 0;
uint16_t PICKMAXROWS = 9999;
uint8_t PICKMATRIX = 1;
bool PICKSTICK = true;
bool PICKMORE = true;
bool PICKALTERPAGEROW = true;
SRCHTYPE PICKSRCH = NOPICKSRCH;
uint8_t SRCHSTART = 1;
bool PICKSRCHSTAT = true;
bool HIDECURSOR = true;
bool PICKMOUSESCROLL = true;
bool PICKMOUSEPAGE = false;
bool PICKMOUSEENABLED = false;
uint8_t PREVSLID = 0;

KEYFUNC PICKKEYPTR = input::READKEYWORD;
USERPROC PICKUSERPTR = nullptr;
SRCHFUNC PICKSRCHPTR = STRINGPICKSEARCH;
uint8_t PICKCMDNUM = PKSNONE;
char PICKCHAR = 0;

PICKORIENTTYPE PICKORIENT = PICKORIENTNONE;
const LAYOUTRULES* PICKRULES = nullptr;
PICKLISTREC LIST;

PICKSTATE savePickState() {
    return PICKSTATE{PICKMINROWS, PICKMAXROWS, PICKMATRIX, PICKSTICK, PICKMORE, PICKALTERPAGEROW,
                     PICKSRCH, SRCHSTART, PICKSRCHSTAT, HIDECURSOR, PICKMOUSESCROLL, PICKMOUSEPAGE,
                     PICKMOUSEENABLED, PICKORIENT, PICKRULES, LIST};
}

void restorePickState(const PICKSTATE& state) {
    PICKMINROWS = state.minRows;
    PICKMAXROWS = state.maxRows;
    PICKMATRIX = state.matrix;
    PICKSTICK = state.stick;
    PICKMORE = state.more;
    PICKALTERPAGEROW = state.alterPageRow;
    PICKSRCH = state.search;
    SRCHSTART = state.searchStart;
    PICKSRCHSTAT = state.searchStat;
    HIDECURSOR = state.hideCursor;
    PICKMOUSESCROLL = state.mouseScroll;
    PICKMOUSEPAGE = state.mousePage;
    PICKMOUSEENABLED = state.mouseEnabled;
    PICKORIENT = state.orient;
    PICKRULES = state.rules;
    LIST = state.list;
}

PICKSHOWN PICKSHOWING() {
    const auto row = [](int r) { return static_cast<uint8_t>(LIST.YL + r - 1); };
    return {LIST.XL, LIST.YL, LIST.XH, row(LIST.h), row(LIST.R)};
}

void SETVERTICALPICK() {
    PICKORIENT = PICKVERTICAL;
    PICKRULES = &VERTICALRULES;
}

namespace {

// The window is never taller than the items need: the bottom row moves up.
uint8_t fittedBottom(uint16_t count, uint8_t top, uint8_t bottom) {
    const int rows = std::min({bottom - top - 1, int(count), int(PICKMAXROWS), itemRows(count)});
    const int fitted = top + std::max(rows, int(PICKMINROWS)) + 1;
    return static_cast<uint8_t>(std::min(fitted, 255));
}

// A window that was made but cannot hold a list goes again, the screen under it with it.
void removeWindow(screen::WINDOWPTR window) {
    if (screen::CURRENTWINDOW == window) screen::ERASETOPWINDOW();
    screen::DISPOSEWINDOW(window);
}

}  // namespace

bool PICKWINDOW(ITEMFUNC items, uint16_t count, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
                bool framed, PICKCOLORARRAY colors, std::string_view header, uint16_t& choice) {
    const std::string title(header);
    bool result = false;
    const bool mouseWasShown = input::MOUSECURSORON;
    if (mouseWasShown) input::HIDEMOUSE();
    // A list opened from a hook must not leave the list under it with a slider it
    // does not know about.
    const uint8_t sliderUnder = PREVSLID;
    PREVSLID = 0;
    const PICKSTATE saved = savePickState();

    screen::WINDOWPTR window = nullptr;
    if (screen::MAKEWINDOW(window, left, top, right, fittedBottom(count, top, bottom), framed, true, false,
                           colors[WINDOWATTR], colors[FRAMEATTR], colors[HEADERATTR], title)) {
        if (setUpList(window, items, count, colors)) {
            if (choice == 0 || choice > count) choice = 1;
            uint16_t first = 1;
            PICKBAR(window, items, count, colors, false, choice, first);
            screen::DISPOSEWINDOW(screen::ERASETOPWINDOW());
            result = true;
        } else {
            removeWindow(window);
        }
    }

    restorePickState(saved);
    PREVSLID = sliderUnder;
    if (mouseWasShown) input::SHOWMOUSE();
    return result;
}

void resetPickSettings() {
    PICKMINROWS = 0;
    PICKMAXROWS = 9999;
    PICKMATRIX = 1;
    PICKSTICK = true;
    PICKMORE = true;
    PICKALTERPAGEROW = true;
    PICKSRCH = NOPICKSRCH;
    SRCHSTART = 1;
    PICKSRCHSTAT = true;
    HIDECURSOR = true;
    PICKMOUSESCROLL = true;
    PICKMOUSEPAGE = false;
    PICKMOUSEENABLED = false;
}

void resetPickWindow() {
    resetPickSettings();
    PREVSLID = 0;
    PICKORIENT = PICKORIENTNONE;
    PICKRULES = nullptr;
    LIST = PICKLISTREC{};
    PICKUSERPTR = nullptr;
    PICKCMDNUM = PKSNONE;
    PICKCHAR = 0;
    startPick();
}

void startPick() {
    PICKKEYPTR = input::READKEYWORD;
    PICKSRCHPTR = STRINGPICKSEARCH;
}

}  // namespace pick
