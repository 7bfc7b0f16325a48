// Drawing the list: items cut or padded to the item width so the bar always spans the
// whole row, the page, and the more indicator on the bottom frame row. Item texts are
// asked for when drawn and never kept.
#include <string>

#include "pick/pick_list.h"
#include "screen/text.h"
#include "util/strings.h"

namespace pick {

namespace {

constexpr char UPMARK = '\x18';
constexpr char DOWNMARK = '\x19';
// Its second and third characters become the marks; the last one is never written.
constexpr char MORETEMPLATE[] = " || for more ";

uint8_t moreRow() { return static_cast<uint8_t>(LIST.YH + 1); }

}  // namespace

void drawItem(int item, int row, bool current) {
    const auto& l = LIST;
    std::string text = item <= l.n ? l.ITEMS(static_cast<uint16_t>(item)) : std::string();
    if (int(text.size()) < l.itemWidth) text = util::PAD(text, static_cast<uint8_t>(l.itemWidth));
    else text.resize(size_t(l.itemWidth));
    const uint8_t screenRow = static_cast<uint8_t>(l.YL + row - 1);
    screen::FASTWRITE(text, screenRow, l.XL, l.COLORS[current ? SELECTATTR : WINDOWATTR]);
    if (current) screen::GOTOXYABS(l.XL, screenRow);
}

void drawPage() {
    const auto& l = LIST;
    for (int row = 1; row <= l.h; ++row) drawItem(l.F + row - 1, row, row == l.R);
    drawMore();
}

void drawMore() {
    const auto& l = LIST;
    if (!l.moreOn) return;
    std::string text = MORETEMPLATE;
    text[1] = l.F > 1 ? UPMARK : ' ';
    text[2] = l.F < l.M ? DOWNMARK : ' ';
    text.resize(size_t(l.moreLength - 1));
    screen::FASTWRITE(text, moreRow(), static_cast<uint8_t>(l.moreColumn), l.COLORS[FRAMEATTR]);
}

void eraseMore() {
    const auto& l = LIST;
    if (!l.moreOn) return;
    screen::FASTWRITE(std::string(size_t(l.moreLength), l.FRAMEHORIZ), moreRow(),
                      static_cast<uint8_t>(l.moreColumn), l.COLORS[FRAMEATTR]);
}

}  // namespace pick
