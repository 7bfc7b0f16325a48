// The vertical layout: one item a row, item F on the top row. Its rules place the
// bar, move it on commands, and tie the scroll bar's slider to the current item.
//
// Invariant after every rule: 1 <= F <= M, 1 <= R <= h and C = F + R - 1.
#include <algorithm>
#include <cstdint>

#include "pick/pick_list.h"

namespace pick {

namespace {

void recompute() { LIST.C = LIST.F + LIST.R - 1; }

// The bar stops at the ends unless the list wraps; at the top or bottom row a move
// scrolls the page instead of the bar.
void stepUp() {
    auto& l = LIST;
    if (l.R > 1) --l.R;
    else if (l.F > 1) --l.F;
    else if (l.wraps) l.R = l.h;
}

void stepDown() {
    auto& l = LIST;
    if (l.R < l.h) ++l.R;
    else if (l.F < l.M) ++l.F;
    else if (l.wraps) l.F = l.R = 1;
}

// A page move carries the bar a whole page and shows it on the top or bottom row.
void pageUp() {
    auto& l = LIST;
    if (l.F > 1) {
        l.F = std::max(l.F - (l.h - l.R + 1), 1);
        l.R = 1;
    } else if (l.R > 1) {
        l.R = 1;
    } else if (l.wraps) {
        l.F = l.M;
        l.R = l.h;
    }
}

void pageDown() {
    auto& l = LIST;
    if (l.F < l.M) {
        l.F = std::min(l.F + l.R, l.M);
        l.R = l.h;
    } else if (l.R < l.h) {
        l.R = l.h;
    } else if (l.wraps) {
        l.F = l.R = 1;
    }
}

void firstItem() { LIST.F = LIST.R = 1; }

void lastItem() {
    LIST.F = LIST.M;
    LIST.R = LIST.h;
}

struct MOVEMENT {
    uint8_t command;
    void (*rule)();
};

constexpr MOVEMENT MOVEMENTS[] = {
    {PKSUP, stepUp},     {PKSLEFT, stepUp},    {PKSDOWN, stepDown},  {PKSRIGHT, stepDown},
    {PKSPGUP, pageUp},   {PKSPGDN, pageDown},  {PKSHOME, firstItem}, {PKSEND, lastItem},
};

void verticalMove(uint8_t command) {
    for (const MOVEMENT& movement : MOVEMENTS) {
        if (movement.command == command) {
            movement.rule();
            break;
        }
    }
    recompute();
}

// An item already on the page keeps the page; one above it comes onto the top row,
// one below it onto the bottom row.
void verticalPosition(int item, int wantedFirst) {
    auto& l = LIST;
    if (item == 0 || item > l.n) item = wantedFirst = 1;
    l.F = std::min({std::max(wantedFirst, 1), item, l.M});
    if (l.F + l.h <= item) l.F = item - l.h + 1;
    l.R = item - l.F + 1;
    recompute();
}

// Row of the slider: YL for item 1 down to YL + h - 1 for item n.
int verticalSliderRow() {
    const auto& l = LIST;
    if (l.n <= 1) return l.YL;
    const int32_t offset = int32_t(l.F + l.R - 2) * int32_t(l.h - 1) / int32_t(l.n - 1);
    return l.YL + int(offset);
}

// A click on the scroll bar's row `rowOffset` (0 for YL) brings the page that row
// stands for, then walks the bar until the slider stands on that row.
void verticalSliderJump(int rowOffset) {
    auto& l = LIST;
    if (l.h <= 1) return;
    l.F = std::min(int(int32_t(rowOffset) * int32_t(l.n - 1) / int32_t(l.h - 1)) + 1, l.M);
    if (l.F == 1) l.R = 1;
    while (verticalSliderRow() - l.YL < rowOffset && l.C < l.n) verticalMove(PKSDOWN);
    while (verticalSliderRow() - l.YL > rowOffset && l.C > 1) verticalMove(PKSUP);
}

}  // namespace

const LAYOUTRULES VERTICALRULES = {verticalMove, verticalPosition, verticalSliderRow, verticalSliderJump};

}  // namespace pick
