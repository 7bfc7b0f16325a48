// Setting a list up in its window: the window on the screen, its rectangle and frame
// taken over, the rows shown, the largest top item, wrapping, the scroll bar and the
// more indicator decided.
#include <algorithm>
#include <cstring>

#include "input/mouse.h"
#include "pick/pick_list.h"

namespace pick {

namespace {

constexpr int MORE_LONG = 14;
constexpr int MORE_SHORT = 5;

// Window records live in heap blocks with no alignment, so they are copied out as bytes.
screen::WINDOWREC loadWindow(screen::WINDOWPTR window) {
    screen::WINDOWREC record;
    std::memcpy(&record, window, sizeof record);
    return record;
}

int itemsPerRow() { return std::max<int>(PICKMATRIX, 1); }

bool showWindow(screen::WINDOWPTR window) {
    const bool mouseShown = input::MOUSECURSORON;
    if (mouseShown) input::HIDEMOUSE();
    screen::DISPLAYWINDOW(window);  // one already displayed stays as it is
    if (mouseShown) input::SHOWMOUSE();
    return loadWindow(window).ACTIVE;
}

void takeWindow(screen::WINDOWPTR window) {
    const screen::WINDOWREC record = loadWindow(window);
    LIST.WINDOW = window;
    LIST.XL = record.XL;
    LIST.YL = record.YL;
    LIST.XH = record.XH;
    LIST.YH = record.YH;
    LIST.XL1 = record.DRAW.XL1;
    LIST.YL1 = record.DRAW.YL1;
    LIST.XH1 = record.DRAW.XH1;
    LIST.YH1 = record.DRAW.YH1;
    LIST.FRAMED = record.DRAW.FRAMED;
    LIST.FRAMEHORIZ = record.FRAME[screen::HORIZ];
    LIST.FRAMEVERT = record.FRAME[screen::VERT];
}

}  // namespace

int itemRows(int count) {
    const int perRow = itemsPerRow();
    const int rows = std::max((count + perRow - 1) / perRow, int(PICKMINROWS));
    return std::min(rows, count);
}

bool setUpList(screen::WINDOWPTR window, ITEMFUNC items, uint16_t count, const PICKCOLORARRAY& colors) {
    if (PICKORIENT == PICKORIENTNONE || PICKRULES == nullptr || window == nullptr || items == nullptr)
        return false;
    if (!showWindow(window)) return false;

    LIST.COLORS = colors;
    LIST.ITEMS = items;
    takeWindow(window);
    LIST.n = count;
    LIST.w = LIST.XH - LIST.XL + 1;
    LIST.itemWidth = LIST.w / itemsPerRow();
    const int rows = itemRows(count);
    LIST.h = std::min({LIST.YH - LIST.YL + 1, int(count), int(PICKMAXROWS), rows});
    LIST.M = rows - LIST.h + 1;
    LIST.wraps = LIST.M == 1 || !PICKSTICK;
    LIST.scrollBar = LIST.M > 1 && PICKMOUSESCROLL && LIST.FRAMED;
    if (LIST.h <= 0) return false;

    LIST.moreOn = PICKMORE && LIST.FRAMED && rows > LIST.h && LIST.w > MORE_SHORT;
    LIST.moreLength = !LIST.moreOn ? 0 : LIST.w > MORE_LONG ? MORE_LONG : MORE_SHORT;
    LIST.moreColumn = LIST.XL + LIST.w - LIST.moreLength;
    return true;
}

}  // namespace pick
