/*
 * Turns a wanted grid of glyphs into the terminal bytes that bring the screen to it, aiming at few
 * bytes. The painter keeps its own picture of the terminal in state_: the cells shown, the cursor
 * and the look in force; whatever is sent is also recorded there, since the next choice of bytes
 * relies on it. The terminal must be set before the looks, and both, with the size, before
 * painting. Painting narrows the work to the rows and columns that changed, weighs scrolling
 * against rewriting, then goes row by row, choosing between erasing, repeating and writing cells.
 * Cells name their look by index, and UNKNOWN_LOOK marks a cell whose content cannot be relied on.
 */
#include "host/terminal/painter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>

#include "host/cp437.h"

namespace host::terminal {
namespace {

// A run of blanks shorter than this is cheaper written than erased and stepped over.
constexpr int CURSOR_STEP_COST = 4;
// Unchanged cells up to this many are written again rather than stepped over.
constexpr int REWRITE_LIMIT = 8;

// Without UTF-8 only the low seven bits are sent, so a glyph is then one byte long; repeatRun and
// move count bytes through this function.
void appendUtf8(std::string& out, char16_t c, bool utf8) {
    if (!utf8 || c < 0x80) {
        out += static_cast<char>(c & 0x7F);
    } else {
        cp437::appendUtf8(out, c);
    }
}

void addParameter(std::string& list, const std::string& parameter) {
    if (!list.empty()) list += ';';
    list += parameter;
}

// The default colour is tested first because it has its own codes in each mode. Otherwise palette
// colour 3 as foreground gives 33, colour 12 as background gives 100 + 4 = 104, and colour 200 as
// foreground gives 38;5;200.
std::string colourParameter(int colour, bool foreground, ColourMode mode) {
    if (colour == DEFAULT_COLOUR) return foreground ? "39" : "49";
    if (mode == ColourMode::Direct) {
        const Rgb rgb = rgbOf(colour);
        return std::string(foreground ? "38;2;" : "48;2;") + std::to_string(rgb.red) + ';' +
               std::to_string(rgb.green) + ';' + std::to_string(rgb.blue);
    }
    if (colour >= 16) return std::string(foreground ? "38;5;" : "48;5;") + std::to_string(colour);
    const int base = colour < 8 ? (foreground ? 30 : 40) : (foreground ? 90 : 100);
    return std::to_string(base + (colour & 7));
}

// Colours are left out: a new colour simply replaces the old one, while an attribute stays on
// until something switches it off.
bool turnsOff(const Look& from, const Look& to) {
    return (from.bold && !to.bold) || (from.blink && !to.blink) ||
           (from.reverse && !to.reverse) || (from.underline && !to.underline);
}

// One SGR sequence with every change in it: an attribute that goes off by a reset
// and all that stays sent again, or by its own code (22, 24, 25, 27), whichever is
// shorter.
std::string ansiChange(const Look* from, const Look& to, ColourMode mode, bool byReset);

// Builds both forms and keeps the shorter; a tie goes to the reset. From bold colour 1 to plain
// colour 1, the reset form is ESC[0;31m (7 bytes) and the other ESC[22m (5 bytes), so the latter
// is sent. From bold to the plain default look, ESC[m wins with 3 bytes.
std::string ansiChange(const Look* from, const Look& to, ColourMode mode) {
    const std::string reset = ansiChange(from, to, mode, true);
    if (from == nullptr || !turnsOff(*from, to)) return reset;
    const std::string off = ansiChange(from, to, mode, false);
    return off.size() < reset.size() ? off : reset;
}

std::string ansiChange(const Look* from, const Look& to, ColourMode mode, bool byReset) {
    const bool reset = from == nullptr || (byReset && turnsOff(*from, to));
    // After a reset the comparison starts from the default look, which is what makes every
    // attribute and colour that stays be sent again.
    const Look base = reset ? TERMINAL_DEFAULT_LOOK : *from;
    std::string list = reset ? "0" : "";
    if (!reset) {
        if (base.bold && !to.bold) addParameter(list, "22");
        if (base.underline && !to.underline) addParameter(list, "24");
        if (base.blink && !to.blink) addParameter(list, "25");
        if (base.reverse && !to.reverse) addParameter(list, "27");
    }
    if (to.bold && !base.bold) addParameter(list, "1");
    if (to.underline && !base.underline) addParameter(list, "4");
    if (to.blink && !base.blink) addParameter(list, "5");
    if (to.reverse && !base.reverse) addParameter(list, "7");
    if (mode != ColourMode::Monochrome) {
        if (to.foreground != base.foreground) addParameter(list, colourParameter(to.foreground, true, mode));
        if (to.background != base.background) addParameter(list, colourParameter(to.background, false, mode));
    }
    // Looks can differ and still need no bytes, as when only a colour changes in monochrome; an
    // empty list must not become ESC[m, which would be a reset.
    if (list.empty()) return {};
    // A lone 0 is dropped, since an SGR sequence without parameters already means reset.
    return "\033[" + (list == "0" ? std::string() : list) + "m";
}

// The terminal's own strings, one a change, for a terminal that is not ANSI.
std::string terminfoChange(const Look* from, const Look& to, ColourMode mode, const Terminfo& info) {
    // Going back to a default colour also needs the reset: setForeground and setBackground are
    // expanded with a colour number, and the default is not sent through them.
    const bool reset = from == nullptr || turnsOff(*from, to) ||
                       (from->foreground != to.foreground && to.foreground == DEFAULT_COLOUR) ||
                       (from->background != to.background && to.background == DEFAULT_COLOUR);
    const Look base = reset ? TERMINAL_DEFAULT_LOOK : *from;
    std::string bytes = reset ? info.resetAttributes : "";
    if (to.bold && !base.bold) bytes += info.bold;
    if (to.underline && !base.underline) bytes += info.underline;
    if (to.blink && !base.blink) bytes += info.blink;
    if (to.reverse && !base.reverse) bytes += info.reverse;
    if (mode == ColourMode::Monochrome) return bytes;
    if (to.foreground != base.foreground && to.foreground != DEFAULT_COLOUR) {
        bytes += mode == ColourMode::Direct ? ansiChange(&base, Look{to.foreground, base.background}, mode)
                                            : expand(info.setForeground, to.foreground);
    }
    if (to.background != base.background && to.background != DEFAULT_COLOUR) {
        bytes += mode == ColourMode::Direct ? ansiChange(&base, Look{base.foreground, to.background}, mode)
                                            : expand(info.setBackground, to.background);
    }
    return bytes;
}

// The look as it matters on the screen (invisibility is the caller's business).
Look normalised(Look look) {
    // Clearing the flag lets looks that differ only in it count as equal when setLooks compares
    // them with the old table.
    look.invisible = false;
    return look;
}

// A blank shows only its background, or its foreground when reversed; an underlined
// one is seen by its line too, and is like no other.
constexpr int UNDERLINED_BLANK = 100000;
// Adding 1000 keeps reversed blanks apart from plain ones: foreground 4 reversed gives 1004,
// background 4 plain gives 4. The underlined value lies just below those setLooks hands out for
// underlined looks, so an underlined look in force never matches a table entry through this key in
// move.
int blankKeyOf(const Look& look) {
    if (look.underline) return UNDERLINED_BLANK - 1;
    return look.reverse ? 1000 + look.foreground : look.background;
}

}  // namespace

// A null `from` means the look in force is not known; both forms then begin with a reset so that
// the result does not depend on it.
std::string attributeChange(const Look* from, const Look& to, ColourMode mode,
                            const Terminfo& info, bool ansi) {
    return ansi ? ansiChange(from, to, mode) : terminfoChange(from, to, mode, info);
}

// Keeps the pointer, so the entry must outlive its use here. The erasable_ table depends on the
// entry but is built in setLooks, so the looks have to be set after the terminal, and again when
// it changes.
void Painter::setTerminal(const Terminfo* info, ColourMode mode, bool utf8) {
    info_ = info;
    mode_ = mode;
    utf8_ = utf8;
    // The terminal counts as ANSI when its own reset string holds an ESC[ sequence; this decides
    // whether SGR lists or its single strings are sent.
    ansi_ = info->resetAttributes.find("\033[") != std::string::npos;
    forget();
}

// Replaces the table of looks while keeping what is known of the screen where possible. The
// default look is added at the end, so there is always an entry to fall back on when clearing or
// filling rows.
void Painter::setLooks(const std::vector<Look>& looks) {
    std::vector<Look> next;
    next.reserve(looks.size() + 1);
    for (const Look& look : looks) next.push_back(normalised(look));
    next.push_back(TERMINAL_DEFAULT_LOOK);
    for (Glyph& cell : state_.shown) {
        if (cell.look == UNKNOWN_LOOK) continue;
        // A cell stays known only if its index still means the same look. This must run before
        // looks_ is replaced, as it compares the old table with the new. The look in force needs
        // no such care: it is held as a value, not an index.
        if (cell.look >= next.size() || looks_[cell.look] != next[cell.look]) cell.look = UNKNOWN_LOOK;
    }
    looks_ = std::move(next);
    defaultLook_ = static_cast<uint16_t>(looks_.size() - 1);
    canonical_.assign(looks_.size(), 0);
    blankKeys_.assign(looks_.size(), 0);
    erasable_.assign(looks_.size(), 0);
    std::map<std::tuple<int, int, bool, bool, bool, bool>, uint16_t> first;
    for (size_t index = 0; index < looks_.size(); ++index) {
        const Look& look = looks_[index];
        const auto key = std::make_tuple(look.foreground, look.background, look.bold, look.blink,
                                         look.reverse, look.underline);
        // emplace keeps an entry that is already there, so equal looks share the lowest index: if
        // looks 2 and 5 are equal, canonical_[5] is 2.
        canonical_[index] = first.emplace(key, static_cast<uint16_t>(index)).first->second;
        // An underlined blank matches only blanks of an equal look, hence the canonical index in
        // its key.
        blankKeys_[index] = look.underline ? UNDERLINED_BLANK + canonical_[index] : blankKeyOf(look);
        // An erase leaves plain blanks, so it cannot stand for reversed or underlined ones, and it
        // gives a coloured background only where the terminal erases in the current colour.
        erasable_[index] = !look.reverse && !look.underline &&
                           (info_->eraseInColour || look.background == DEFAULT_COLOUR);
    }
}

void Painter::resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    forget();
}

// Rows and columns stay relative to the painter's area; move adds top_ and left_ when it addresses
// the terminal. With `part` set, erasing to the end of the line and scrolling are ruled out, as
// both would reach cells beside the area.
void Painter::place(int top, int left, bool part) {
    top_ = top;
    left_ = left;
    part_ = part;
    forget();
}

// Marks all cells, the cursor and the look as unknown: no cell then counts as right, the next move
// cannot be relative, and the next look starts with a reset.
void Painter::forget() {
    state_.shown.assign(static_cast<size_t>(columns_) * rows_, Glyph{u' ', UNKNOWN_LOOK});
    state_.row = state_.column = -1;
    state_.lookKnown = false;
}

// Tells whether a cell needs no writing, which is looser than equality: two blanks match when
// their visible background does, whatever their foreground. An unknown cell matches nothing, not
// even an identical one.
bool Painter::sameOnScreen(const Glyph& shown, const Glyph& wanted) const {
    if (shown == wanted) return shown.look != UNKNOWN_LOOK;
    if (shown.look == UNKNOWN_LOOK) return false;
    if (shown.ch == u' ' && wanted.ch == u' ') return blankKeys_[shown.look] == blankKeys_[wanted.look];
    return shown.ch == wanted.ch && canonical_[shown.look] == canonical_[wanted.look];
}

// Gives cells that sameOnScreen holds alike the same number, for hashing rows. Bit 63 marks
// blanks, so a blank's key cannot be mistaken for a character, whose value takes the low 32 bits.
uint64_t Painter::appearance(const Glyph& glyph) const {
    if (glyph.look == UNKNOWN_LOOK) return ~uint64_t{0};
    if (glyph.ch == u' ') return uint64_t{1} << 63 | static_cast<uint32_t>(blankKeys_[glyph.look]);
    return static_cast<uint64_t>(glyph.ch) << 16 | canonical_[glyph.look];
}

// `wanted` holds rows_ times columns_ cells, row after row. A negative firstRow or lastRow means
// no limit on that side; with limits given, rows outside them are not compared, so the caller must
// know they are unchanged. Bytes are added to `out`, and state_ ends as the terminal will be once
// they are sent.
void Painter::paint(const Glyph* wanted, std::string& out, bool clear, uint16_t clearLook, int firstRow,
                    int lastRow) {
    if (clear) {
        // After the clear the state holds blanks only, so the painting that follows skips the
        // cells that are to stay blank.
        clearAll(state_, clearLook, out);
        paintRows(state_, wanted, 0, rows_ - 1, 0, columns_ - 1, out);
        return;
    }
    // Only the rows from the first that changed to the last are looked at, so a key
    // costs what it changes, not what the terminal's size is.
    int low = firstRow >= 0 ? firstRow : 0, high = lastRow >= 0 ? std::min(lastRow, rows_ - 1) : rows_ - 1;
    while (low <= high && sameRow(state_, wanted, low)) ++low;
    while (high > low && sameRow(state_, wanted, high)) --high;
    if (low > high) return;
    int left = 0, right = 0;
    changedColumns(state_, wanted, low, high, left, right);
    int top = 0, bottom = 0, shift = 0;
    if (!planScroll(state_, wanted, low, high, left, right, top, bottom, shift)) {
        paintRows(state_, wanted, low, high, left, right, out);
        return;
    }
    // A moved block of rows: painted as it is, or scrolled by the terminal within a
    // scroll region, or by deleting and inserting lines; whichever is fewest bytes.
    // Each way is tried on the painter's own state; only the span's rows change, so
    // they alone are put back between the tries.
    const auto spanBegin = state_.shown.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(low) * columns_);
    // Both iterators hold through the tries because scrolling and painting overwrite cells in
    // place and never resize the vector.
    const auto spanEnd = state_.shown.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(high + 1) * columns_);
    spanBefore_.assign(spanBegin, spanEnd);
    // The cursor and look are part of the start state too: a try that began from the marks of
    // another would choose moves and attributes that do not fit the real terminal.
    const Marks before = marksOf(state_);
    std::string bestBytes;
    // Plain painting is the first candidate, and a scroll must be strictly shorter to replace it.
    paintRows(state_, wanted, low, high, left, right, bestBytes);
    spanBest_.assign(spanBegin, spanEnd);
    Marks best = marksOf(state_);
    for (const ScrollBy by : {ScrollBy::Region, ScrollBy::Lines}) {
        if (!canScroll(by, shift)) continue;
        std::copy(spanBefore_.begin(), spanBefore_.end(), spanBegin);
        setMarks(state_, before);
        std::string scrolledBytes;
        scroll(state_, wanted, top, bottom, shift, by, scrolledBytes);
        paintRows(state_, wanted, low, high, left, right, scrolledBytes);
        if (scrolledBytes.size() < bestBytes.size()) {
            spanBest_.assign(spanBegin, spanEnd);
            best = marksOf(state_);
            bestBytes = std::move(scrolledBytes);
        }
    }
    // The state now holds the last try, which may have lost; it has to match the bytes that are
    // really sent.
    std::copy(spanBest_.begin(), spanBest_.end(), spanBegin);
    setMarks(state_, best);
    out += bestBytes;
}

// Holds only the cursor and the look; the cells are saved separately by paint, limited to the rows
// in question.
Painter::Marks Painter::marksOf(const State& state) {
    return Marks{state.row, state.column, state.lookKnown, state.look};
}

void Painter::setMarks(State& state, const Marks& marks) {
    state.row = marks.row;
    state.column = marks.column;
    state.lookKnown = marks.lookKnown;
    state.look = marks.look;
}

// A byte comparison, stricter than sameOnScreen: a row whose cells differ without a visible
// difference counts as changed here, and paintRow then sends nothing for it.
bool Painter::sameRow(const State& state, const Glyph* wanted, int row) const {
    const size_t first = static_cast<size_t>(row) * columns_;
    return std::memcmp(&state.shown[first], wanted + first, columns_ * sizeof(Glyph)) == 0;
}

void Painter::clearAll(State& state, uint16_t look, std::string& out) const {
    // If the terminal cannot clear to the look asked for, the default one is used, and the cells
    // are recorded as such so that painting puts the difference right.
    const uint16_t fill = erasable_[look] ? look : defaultLook_;
    setLook(state, looks_[fill], out);
    out += info_->clearScreen;
    std::fill(state.shown.begin(), state.shown.end(), Glyph{u' ', fill});
    // Clearing homes the cursor, which is outside a part that does not begin there.
    state.row = state.column = top_ == 0 && left_ == 0 ? 0 : -1;
}

void Painter::paintRows(State& state, const Glyph* wanted, int low, int high, int left, int right,
                        std::string& out) const {
    for (int row = low; row <= high; ++row) {
        if (sameRow(state, wanted, row)) continue;
        // A row scrolled into place may differ outside the columns that changed too.
        const Glyph* shown = &state.shown[static_cast<size_t>(row) * columns_];
        const Glyph* want = wanted + static_cast<size_t>(row) * columns_;
        // With `left` at 0 or `right` at the last column the comparison on that side covers no
        // bytes and counts as equal.
        const bool rightOutside =
            std::memcmp(shown, want, static_cast<size_t>(left) * sizeof(Glyph)) == 0 &&
            std::memcmp(shown + right + 1, want + right + 1, static_cast<size_t>(columns_ - right - 1) * sizeof(Glyph)) == 0;
        if (rightOutside) {
            paintRow(state, wanted, row, left, right, out);
        } else {
            paintRow(state, wanted, row, 0, columns_ - 1, out);
        }
    }
}

// Returns how many cells from `column` an erase deals with, its bytes in `erase`, or 0 when
// writing is cheaper. The caller has checked that the first cell is an erasable blank; the run
// only takes in blanks with the same key, so one background suits them all. `last` is the last
// cell that is really wrong.
int Painter::eraseRun(const Glyph* shown, const Glyph* want, int column, std::string& erase) const {
    const int key = blankKeys_[want[column].look];
    int end = column, last = column;
    for (; end < columns_ && want[end].ch == u' ' && blankKeys_[want[end].look] == key; ++end) {
        if (!sameOnScreen(shown[end], want[end])) last = end;
    }
    // With 80 columns and blanks wanted from 10 on, a wrong cell at 79 makes 70 cells against 3
    // bytes for ESC[K, so all 70 are erased. In a part this would wipe what lies to its right.
    if (end == columns_ && !part_ && !info_->eraseToEnd.empty() &&
        last - column + 1 >= static_cast<int>(info_->eraseToEnd.size())) {
        erase = info_->eraseToEnd;
        return columns_ - column;
    }
    if (info_->eraseCharacters.empty()) return 0;
    // The erase ends where a long stretch of blanks already right begins: stepping
    // over those is cheaper than erasing them again.
    int needed = 1;
    for (int at = column + 1, lastChanged = column; at <= last; ++at) {
        if (sameOnScreen(shown[at], want[at])) {
            if (at - lastChanged > CURSOR_STEP_COST + 2) break;
            continue;
        }
        lastChanged = at;
        // Right cells between two wrong ones are included: wrong at 10 and 14 with 11 to 13 right
        // gives 5.
        needed = at - column + 1;
    }
    erase = expand(info_->eraseCharacters, needed);
    // Erasing leaves the cursor where it was, so the step over the blanks is added to the cost.
    // For 9 cells ESC[9X costs 4 + 4 = 8 and pays; for 8 cells it does not.
    return needed > static_cast<int>(erase.size()) + CURSOR_STEP_COST ? needed : 0;
}

void Painter::paintRow(State& state, const Glyph* wanted, int row, int from, int to, std::string& out) const {
    const Glyph* want = wanted + static_cast<size_t>(row) * columns_;
    Glyph* shown = &state.shown[static_cast<size_t>(row) * columns_];
    // True for the bottom row of a terminal that wraps as soon as the last column is written and
    // offers no way to turn that off.
    const bool cornerScrolls = info_->autoMargins && !info_->wrapIsDeferred &&
                               info_->autoMarginsOff.empty() && row == rows_ - 1;
    int column = from;
    while (column <= to) {
        if (sameOnScreen(shown[column], want[column])) {
            ++column;
            continue;
        }
        const uint16_t look = want[column].look;
        std::string erase;
        // Erasing is tried before writing and may take in the last corner, since it does not move
        // the cursor.
        const int erased = want[column].ch == u' ' && erasable_[look] ? eraseRun(shown, want, column, erase) : 0;
        if (erased > 0) {
            // Cursor and look must be in place before the erase, which starts at the cursor and
            // may use the background in force. The cursor does not advance, so state.column is
            // left alone.
            move(state, wanted, row, column, out);
            setLook(state, looks_[look], out);
            out += erase;
            std::copy(want + column, want + column + erased, shown + column);
            column += erased;
            continue;
        }
        if (cornerScrolls && column == columns_ - 1) break;  // writing it would scroll
        move(state, wanted, row, column, out);
        setLook(state, looks_[look], out);
        // The run stops short of a corner that must not be written, as a repeat would scroll there
        // just as a plain write does.
        const int repeated = repeatRun(want, column, cornerScrolls ? columns_ - 1 : columns_);
        put(state, want[column], out);
        shown[column] = want[column];
        ++column;
        if (repeated == 0) continue;
        // The request must follow the glyph directly: it repeats the character sent just before
        // it.
        out += "\033[" + std::to_string(repeated) + "b";
        std::copy(want + column, want + column + repeated, shown + column);
        column += repeated;
        state.column += repeated;
        if (state.column >= columns_) state.row = state.column = -1;  // the wrap is pending
    }
}

// Returns how many further copies to request, or 0 when writing them is no longer. Six equal ASCII
// letters leave 5 copies against the 4 bytes of ESC[5b, which pays; five letters leave 4 against
// 4, which does not.
int Painter::repeatRun(const Glyph* want, int column, int end) const {
    if (!repeat_ || !info_->repeatsByCsi) return 0;
    const Glyph first = want[column];
    int length = 1;
    while (column + length < end && want[column + length].ch == first.ch &&
           canonical_[want[column + length].look] == canonical_[first.look]) {
        ++length;
    }
    const int again = length - 1;
    std::string glyph;
    appendUtf8(glyph, first.ch, utf8_);
    const size_t request = 3 + std::to_string(again).size();
    return static_cast<size_t>(again) * glyph.size() > request ? again : 0;
}

// A positive shift moves rows up, a negative one down. Line editing needs both inserting and
// deleting, because a block with rows below it takes one of each; a region needs only the scroll
// in the direction asked. Neither can be confined to a part of the terminal's width.
bool Painter::canScroll(ScrollBy by, int shift) const {
    if (part_) return false;
    if (by == ScrollBy::Lines) {
        return (!info_->insertLine.empty() || !info_->insertLines.empty()) &&
               (!info_->deleteLine.empty() || !info_->deleteLines.empty());
    }
    if (info_->scrollRegion.empty()) return false;
    return shift > 0 ? !info_->scrollForward.empty() || !info_->scrollForwardMany.empty()
                     : !info_->scrollReverse.empty() || !info_->scrollReverseMany.empty();
}

// Finds the narrowest column range that holds every byte difference in the rows: changes at 10 to
// 12 in one row and 30 to 31 in another give 10 to 31. Each row is only searched outside the range
// found so far.
void Painter::changedColumns(const State& state, const Glyph* wanted, int low, int high, int& left,
                             int& right) const {
    left = columns_;
    right = -1;
    for (int row = low; row <= high; ++row) {
        const Glyph* shown = &state.shown[static_cast<size_t>(row) * columns_];
        const Glyph* want = wanted + static_cast<size_t>(row) * columns_;
        int first = 0, last = columns_ - 1;
        while (first < left && shown[first] == want[first]) ++first;
        while (last > right && shown[last] == want[last]) --last;
        left = std::min(left, first);
        right = std::max(right, last);
    }
}

// Looks for a block `top` to `bottom` whose rows, moved by `shift`, best match what is wanted;
// with a positive shift, row r takes what row r + shift shows. The three results mean something
// only when it returns true. This is an estimate: paint still compares the real byte counts.
bool Painter::planScroll(const State& state, const Glyph* wanted, int low, int high, int left, int right,
                         int& top, int& bottom, int& shift) const {
    // A block that reaches past the rows that changed would only move rows that are
    // right already.
    const size_t width = static_cast<size_t>(columns_);
    const int span = high - low + 1;
    if (span < 2) return false;
    const bool canUp = canScroll(ScrollBy::Region, 1) || canScroll(ScrollBy::Lines, 1);
    const bool canDown = canScroll(ScrollBy::Region, -1) || canScroll(ScrollBy::Lines, -1);
    // Outside the columns left to right every row of the span is right, so rows are
    // told apart there only by a byte comparison.
    const int inside = right - left + 1, outside = columns_ - inside;
    auto shownRow = [&](int row) { return &state.shown[static_cast<size_t>(row) * width]; };
    auto sameOutside = [&](int row, int other) {
        const Glyph *a = shownRow(row), *b = shownRow(other);
        return std::memcmp(a, b, static_cast<size_t>(left) * sizeof(Glyph)) == 0 &&
               std::memcmp(a + right + 1, b + right + 1, static_cast<size_t>(columns_ - right - 1) * sizeof(Glyph)) == 0;
    };
    // The cells of wanted row `row` that shown row `from` already has.
    auto same = [&](int row, int from) {
        if (from == row || sameOutside(row, from)) {
            const Glyph* want = wanted + static_cast<size_t>(row) * width;
            const Glyph* shown = shownRow(from);
            int count = outside;
            for (int column = left; column <= right; ++column) count += sameOnScreen(shown[column], want[column]) ? 1 : 0;
            return count;
        }
        return sameCells(state, wanted, row, from);
    };
    // Rows by what they show in those columns, so equal rows are found without
    // comparing every pair; indexed from the span's first row.
    std::vector<uint64_t> shownHash(span), wantedHash(span);
    // Folds the cells of each row, in order, into one number. Two different rows with equal
    // numbers could only suggest a poor shift, since painting compares the cells themselves.
    for (int at = 0; at < span; ++at) {
        uint64_t a = 1469598103934665603ull, b = a;
        const size_t first = static_cast<size_t>(low + at) * width;
        for (size_t column = static_cast<size_t>(left); column <= static_cast<size_t>(right); ++column) {
            a = (a ^ appearance(state.shown[first + column])) * 1099511628211ull;
            b = (b ^ appearance(wanted[first + column])) * 1099511628211ull;
        }
        shownHash[at] = a;
        wantedHash[at] = b;
    }
    auto moved = [&](int row, int from) {
        return wantedHash[row] == shownHash[from] && sameOutside(low + row, low + from);
    };
    // A shift is worth trying when some row that changed is found moved by it; the
    // best block for it is the run of rows that gains the most rows by it.
    std::vector<uint8_t> tried(2 * static_cast<size_t>(span), 0);
    int bestGain = 0;
    for (int row = 0; row < span; ++row) {
        if (wantedHash[row] == shownHash[row]) continue;
        for (int from = 0; from < span; ++from) {
            const int k = from - row;
            // k lies between -(span - 1) and span - 1, so k + span stays inside the table, and
            // each shift is scored once however many rows suggest it.
            if (k == 0 || tried[k + span] || !moved(row, from)) continue;
            tried[k + span] = 1;
            if ((k > 0 && !canUp) || (k < 0 && !canDown)) continue;
            // Cells gained row by row, so a row that moved with one cell changed (the
            // mouse pointer on it) still counts.
            int run = 0, runStart = 0;
            for (int r = std::max(0, -k); r < span && r + k < span; ++r) {
                const int screenRow = low + r;
                // Moving a row that is already right counts as losing a full row; otherwise the
                // gain is the cells right after the move less those right now.
                const int gain = wantedHash[r] == shownHash[r] ? -columns_
                                 : moved(r, r + k) ? columns_ - same(screenRow, screenRow)
                                                   : same(screenRow, screenRow + k) - same(screenRow, screenRow);
                // A sum that is no longer positive can only hold back what follows, so the block
                // starts afresh at this row.
                if (run <= 0) run = 0, runStart = r;
                run += gain;
                if (run > bestGain) {
                    bestGain = run;
                    shift = k;
                    // The block covers the source rows as well as the targets. With low 5 and
                    // shift 2, targets 1 to 4 give rows 6 to 11; with shift -2, targets 3 to 6
                    // give rows 6 to 11 too.
                    top = low + (k > 0 ? runStart : runStart + k);
                    bottom = low + (k > 0 ? r + k : r);
                }
            }
        }
    }
    // A scroll has a cost of its own, so it must gain more than half a row: over 40 cells at 80
    // columns.
    return bestGain > columns_ / 2;
}

int Painter::sameCells(const State& state, const Glyph* wanted, int row, int shownRow) const {
    const Glyph* want = wanted + static_cast<size_t>(row) * columns_;
    const Glyph* shown = &state.shown[static_cast<size_t>(shownRow) * columns_];
    int same = 0;
    for (int column = 0; column < columns_; ++column) same += sameOnScreen(shown[column], want[column]) ? 1 : 0;
    return same;
}

// Takes the single-line string for one line, then the counted one, then repeats the single;
// canScroll has made sure that one of them exists.
std::string Painter::lines(bool insert, int count) const {
    const std::string& one = insert ? info_->insertLine : info_->deleteLine;
    const std::string& many = insert ? info_->insertLines : info_->deleteLines;
    if (count == 1 && !one.empty()) return one;
    if (!many.empty()) return expand(many, count);
    std::string repeated;
    for (int n = 0; n < count; ++n) repeated += one;
    return repeated;
}

// Sends the scroll and makes the same move in state.shown, so that paintRows afterwards finds only
// what the scroll did not bring.
void Painter::scroll(State& state, const Glyph* wanted, int top, int bottom, int shift,
                     ScrollBy by, std::string& out) const {
    const int count = std::abs(shift);
    // With rows 6 to 11 and a shift of 2, the new rows are 10 and 11; with -2 they are 6 and 7.
    const int firstNew = shift > 0 ? bottom - count + 1 : top;
    // The rows scrolled in are blank in the background in force: make it the one most
    // of their blanks want.
    std::vector<int> votes(looks_.size(), 0);
    uint16_t fill = UNKNOWN_LOOK;
    int bestVotes = 0;
    for (int row = firstNew; row < firstNew + count; ++row) {
        for (int column = 0; column < columns_; ++column) {
            const Glyph& cell = wanted[static_cast<size_t>(row) * columns_ + column];
            if (cell.ch != u' ' || !erasable_[cell.look]) continue;
            if (++votes[cell.look] > bestVotes) bestVotes = votes[cell.look], fill = cell.look;
        }
    }
    if (fill != UNKNOWN_LOOK) setLook(state, looks_[fill], out);
    // With no look chosen, a terminal that erases in colour fills with whatever background is in
    // force, so the new rows stay unknown and are painted in full; others give default blanks.
    if (fill == UNKNOWN_LOOK && !info_->eraseInColour) fill = defaultLook_;

    const bool up = shift > 0;
    if (by == ScrollBy::Lines) {
        // Lines deleted above close the gap below; lines inserted put back the rows
        // under the block, and leave the cursor on the first new row.
        const int deleteAt = up ? top : bottom - count + 1;
        const int insertAt = up ? bottom - count + 1 : top;
        // Deleting comes first, so the rows below the block are pulled up and then pushed back,
        // not driven off the screen. If the block ends at the last row, one of the two steps is
        // enough: the terminal itself fills or drops lines there.
        if (up || bottom < rows_ - 1) {
            move(state, wanted, deleteAt, 0, out);
            out += lines(false, count);
        }
        if (!up || bottom < rows_ - 1) {
            move(state, wanted, insertAt, 0, out);
            out += lines(true, count);
        }
    } else {
        out += expand(info_->scrollRegion, top, bottom);
        state.row = state.column = -1;  // setting the region homes the cursor
        // Scrolling forward takes effect at the bottom row of the region, scrolling in reverse at
        // its top row.
        move(state, wanted, up ? bottom : top, 0, out);
        const std::string& one = up ? info_->scrollForward : info_->scrollReverse;
        const std::string many = expand(up ? info_->scrollForwardMany : info_->scrollReverseMany, count);
        std::string repeated;
        for (int n = 0; n < count && !one.empty(); ++n) repeated += one;
        out += !many.empty() && (repeated.empty() || many.size() < repeated.size()) ? many : repeated;
        // The region is set back to the whole screen, since one left in force would confine later
        // scrolling; this also homes the cursor, hence the unknown position again.
        out += expand(info_->scrollRegion, 0, rows_ - 1);
        state.row = state.column = -1;
    }

    const size_t width = static_cast<size_t>(columns_);
    auto rowAt = [&](int row) { return state.shown.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(row) * width); };
    if (up) {
        std::copy(rowAt(top + count), rowAt(bottom + 1), rowAt(top));
    } else {
        // Moving down, source and target overlap with the target later, so the copy must run from
        // the end or it would overwrite rows not yet copied.
        std::copy_backward(rowAt(top), rowAt(bottom - count + 1), rowAt(bottom + 1));
    }
    std::fill(rowAt(firstNew), rowAt(firstNew + count), Glyph{u' ', fill});
}

// Starts from the absolute address, which works from any position, and lets shorter candidates
// replace it; those that depend on the current position are only considered when it is known.
// `wanted` supplies the cells that may be rewritten on the way.
void Painter::move(State& state, const Glyph* wanted, int row, int column, std::string& out) const {
    if (state.row == row && state.column == column) return;
    std::string best = expand(info_->cursorAddress, top_ + row, left_ + column);
    auto consider = [&best](std::string candidate) {
        if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
    };
    if (state.row == row && state.column >= 0) {
        if (column > state.column) {
            consider(expand(info_->cursorRight, column - state.column));
            // Writing cells that are already right moves the cursor too: two ASCII letters cost 2
            // bytes where ESC[2C costs 4. It works only if each cell is right on the screen and
            // the look in force draws it the same; otherwise the candidate is emptied, and
            // consider ignores it.
            if (column - state.column <= REWRITE_LIMIT && state.lookKnown) {
                std::string again;
                const size_t first = static_cast<size_t>(row) * columns_;
                for (int at = state.column; at < column; ++at) {
                    const Glyph& cell = wanted[first + at];
                    if (!sameOnScreen(state.shown[first + at], cell)) {
                        again.clear();
                        break;
                    }
                    const bool alike = looks_[cell.look] == state.look ||
                                       (cell.ch == u' ' && blankKeyOf(state.look) == blankKeys_[cell.look]);
                    if (!alike) {
                        again.clear();
                        break;
                    }
                    appendUtf8(again, cell.ch, utf8_);
                }
                consider(std::move(again));
            }
        }
        consider(expand(info_->columnAddress, left_ + column));
        // A carriage return goes to the terminal's first column, which is the painter's column 0
        // only when left_ is 0.
        if (column == 0 && left_ == 0) consider(info_->carriageReturn);
        if (column == state.column - 1) consider(info_->cursorLeftOne);
    }
    if (row == 0 && column == 0 && top_ == 0 && left_ == 0) consider(info_->cursorHome);
    // Down one row by a line feed, which scrolls only at the bottom.
    if (state.row >= 0 && state.column >= 0 && row == state.row + 1 &&
        info_->scrollForward == "\n") {
        if (column == state.column) consider("\n");
        if (column == 0 && left_ == 0) consider(info_->carriageReturn + "\n");
        if (column == state.column - 1 && !info_->cursorLeftOne.empty()) consider("\n" + info_->cursorLeftOne);
    }
    out += best;
    state.row = row;
    state.column = column;
}

void Painter::moveCursor(int row, int column, std::string& out) {
    // The shown cells stand in for the wanted ones, so a move that rewrites cells sends what is
    // there already; unknown cells are refused by sameOnScreen.
    move(state_, state_.shown.data(), row, column, out);
}

// All attribute bytes of the painter go through here, which keeps state.look true to the terminal.
void Painter::setLook(State& state, const Look& look, std::string& out) const {
    if (state.lookKnown && state.look == look) return;
    out += attributeChange(state.lookKnown ? &state.look : nullptr, look, mode_, *info_, ansi_);
    state.look = look;
    state.lookKnown = true;
}

void Painter::resetAttributes(std::string& out) {
    setLook(state_, TERMINAL_DEFAULT_LOOK, out);
}

void Painter::put(State& state, const Glyph& glyph, std::string& out) const {
    appendUtf8(out, glyph.ch, utf8_);
    // After the last column the cursor's place depends on how the terminal wraps, so it is marked
    // unknown and the next move uses an absolute address. The caller records the cell itself in
    // `shown`.
    if (++state.column >= columns_) state.row = state.column = -1;  // the wrap is pending
}

}  // namespace host::terminal
