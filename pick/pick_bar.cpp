// PICKBAR: the command loop of a list in a window that is already made.
//
// A pass fetches the current item (callers' item functions have side effects that
// must happen every pass), draws only what moved, keeps the search display, calls the
// per-move hook and then waits for one command. The mouse cursor is hidden from the
// start of a pass until the command is read, so no write lands under it.
#include "input/keyboard.h"
#include "input/mouse.h"
#include "pick/key_char.h"
#include "pick/pick_list.h"
#include "screen/text.h"

namespace pick {

namespace {

// Only a change of the top item rewrites the page; a bar move inside it rewrites the
// old bar row and the new one.
void drawChanges() {
    auto& l = LIST;
    if (l.F != l.drawnF) {
        drawPage();
    } else if (l.R != l.drawnR) {
        drawItem(l.drawnC, l.drawnR, false);
        drawItem(l.C, l.R, true);
    }
    l.drawnF = l.F;
    l.drawnR = l.R;
    l.drawnC = l.C;
}

void readCommand() {
    const KEYFUNC keys = PICKKEYPTR != nullptr ? PICKKEYPTR : input::READKEYWORD;
    uint16_t keyWord = 0;
    PICKCMDNUM = GETCOMMAND(PICKKEYSET, keys, keyWord);
    PICKCHAR = keyCharacter(keyWord);
}

// True when the command ends the list.
bool actOn(uint8_t command) {
    if (command != PKSALPHA) LASTSEARCHFOUND = false;
    switch (command) {
        case PKSALPHA: searchStep(); return false;
        case PKSUP: case PKSDOWN: case PKSPGUP: case PKSPGDN: case PKSLEFT: case PKSRIGHT:
        case PKSHOME: case PKSEND: PICKRULES->move(command); return false;
        case PKSEXIT: case PKSSELECT: return true;
        case PKSPROBE: mouseClick(); return false;
        case PKSUSER0: case PKSUSER1: case PKSUSER2: case PKSUSER3: return true;
        default: return false;  // PKSNONE, PKSHELP and anything unknown
    }
}

void runPasses() {
    do {
        LIST.ITEMS(static_cast<uint16_t>(LIST.C));
        input::HIDEMOUSE();
        if (PICKMOUSEENABLED && LIST.scrollBar) updateSlider();
        drawChanges();
        showSearch();
        if (PICKUSERPTR != nullptr) PICKUSERPTR(static_cast<uint16_t>(LIST.C));
        if (PICKMOUSEENABLED) input::SHOWMOUSE();
        if (pressPicks()) {
            PICKCMDNUM = PKSSELECT;
            return;
        }
        readCommand();
    } while (!actOn(PICKCMDNUM));
}

}  // namespace

void PICKBAR(screen::WINDOWPTR window, ITEMFUNC items, uint16_t count, PICKCOLORARRAY colors, bool erase,
             uint16_t& choice, uint16_t& first) {
    const PICKSTATE saved = savePickState();
    if (!setUpList(window, items, count, colors)) {
        restorePickState(saved);
        return;
    }
    uint16_t cursorPosition = 0, cursorShape = 0;
    screen::GETCURSORSTATE(cursorPosition, cursorShape);
    if (HIDECURSOR) screen::HIDDENCURSOR();
    const bool checkBreak = input::CHECKBREAK;
    input::CHECKBREAK = false;
    const bool mouseWasShown = input::MOUSECURSORON;
    MOUSESAVE mouse;
    if (PICKMOUSEENABLED) mouse = prepareMouse();
    PICKRULES->position(choice, first);
    LIST.drawnF = LIST.drawnR = LIST.drawnC = 0;
    startSearch();

    runPasses();

    choice = static_cast<uint16_t>(LIST.C);
    first = static_cast<uint16_t>(LIST.F);
    input::HIDEMOUSE();
    if (erase) {
        drawItem(LIST.C, LIST.R, false);
        eraseMore();
    }
    // Undone by what was done on entry, even if the hook switched the mouse setting.
    if (mouse.prepared) restoreMouse(mouse);
    if (mouseWasShown) input::SHOWMOUSE();
    input::CHECKBREAK = checkBreak;
    screen::RESTORECURSORSTATE(cursorPosition, cursorShape);
    restorePickState(saved);
}

}  // namespace pick
