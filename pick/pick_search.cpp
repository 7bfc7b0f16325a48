// Incremental search: typed characters build an upper-case search string and the bar
// jumps to the next item, the current one first, whose text begins with it. The
// string grows only while the characters keep finding items; a miss, or any other
// command, empties it at the next pass. While it is being typed it shows on the
// bottom frame row, left of where the more indicator would stand.
#include "pick/pick_search.h"

#include <algorithm>

#include "pick/pick_list.h"
#include "screen/text.h"
#include "util/strings.h"

namespace pick {

std::string SSTR;
bool LASTSEARCHFOUND = false;
int SHOWNSEARCHLENGTH = -1;

namespace {

constexpr size_t ITEMTEXTLIMIT = 80;
constexpr size_t SHOWNLIMIT = 16;

bool itemMatches(int item) {
    std::string text = LIST.ITEMS(static_cast<uint16_t>(item));
    if (text.size() > ITEMTEXTLIMIT) text.resize(ITEMTEXTLIMIT);
    text = util::TRIMLEAD(text);
    const size_t start = SRCHSTART > 0 ? SRCHSTART - 1u : 0u;
    const std::string piece = start < text.size() ? text.substr(start, SSTR.size()) : std::string();
    return util::COMPUCSTRING(piece, SSTR) == util::EQUAL;
}

}  // namespace

bool STRINGPICKSEARCH(char /*ch: the string is already built*/, uint16_t& item) {
    const int n = LIST.n;
    if (n <= 0 || LIST.ITEMS == nullptr) return false;
    // A start outside the list would never come round again.
    const int start = item >= 1 && item <= n ? item : 1;
    int i = start;
    do {
        if (itemMatches(i)) {
            item = static_cast<uint16_t>(i);
            return true;
        }
        i = i < n ? i + 1 : 1;
    } while (i != start);
    return false;
}

void startSearch() {
    LASTSEARCHFOUND = false;
    SHOWNSEARCHLENGTH = -1;
}

void showSearch() {
    if (!LASTSEARCHFOUND) SSTR.clear();
    const auto& l = LIST;
    const int length = int(SSTR.size());
    if (PICKSRCH != STRINGPICKSRCH || !PICKSRCHSTAT || !l.FRAMED || length == SHOWNSEARCHLENGTH) return;
    std::string text = length > 0 ? " " + SSTR + " " : std::string(size_t(l.w), l.FRAMEHORIZ);
    // The indicator's place counts even when the scroll bar has switched it off.
    const size_t room = size_t(std::max(l.moreColumn - l.XL, 0));
    text.resize(std::min({text.size(), SHOWNLIMIT, room}));
    screen::FASTWRITE(text, static_cast<uint8_t>(l.YH + 1), l.XL, l.COLORS[length > 0 ? HEADERATTR : FRAMEATTR]);
    SHOWNSEARCHLENGTH = length;
}

void searchStep() {
    if (PICKSRCH != STRINGPICKSRCH) return;
    const auto ch = static_cast<uint8_t>(PICKCHAR);
    if (ch < 0x20 || ch > 0x7F) return;
    // Characters past the limit are not kept, but they still search.
    if (SSTR.size() < MAXSEARCHLEN) SSTR += util::UPCASE(PICKCHAR);
    uint16_t item = static_cast<uint16_t>(LIST.C);
    const bool found = PICKSRCHPTR != nullptr && PICKSRCHPTR(PICKCHAR, item);
    if (found) PICKRULES->position(item, LIST.F);
    LASTSEARCHFOUND = found;
}

void resetPickSearch() {
    SSTR.clear();
    startSearch();
}

}  // namespace pick
