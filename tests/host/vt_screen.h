/*
 * Feeds a byte stream through a small state machine into a grid of cells. feed() hands each byte
 * to take(), which either prints, obeys a control or passes the byte to escape() and csi(); csi()
 * gathers parameters until a final byte picks the action. The parser state lives in the object, so
 * a sequence or UTF-8 character may be split across feed() calls. Printing and erasing both use
 * the attributes in force at that moment, so the order of colour changes and text matters. Rows
 * and columns are zero-based inside, one-based in the sequences.
 */
#pragma once
// A small terminal for the renderer's tests: it takes the bytes an xterm-like terminal
// takes (UTF-8 text, cursor moves, erasing, scroll regions, SGR) and keeps every cell
// with its character and colours, so a test can compare what a terminal would show
// with what should be shown. Erasing and scrolling fill in the background in force
// when `eraseInColour` (bce), else in the terminal's default colours. A sequence it
// does not know fails the test: the renderer must send only what is understood here.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

constexpr int DEFAULT = -1;
// The extra bit keeps the two kinds of colour apart: palette entry 5 is 5, while the direct colour
// 0x000005 is 0x1000005.
constexpr int RGB = 0x1000000;  // colour | RGB: a direct colour 0xRRGGBB; below it a palette entry

struct Attributes {
    int foreground = DEFAULT, background = DEFAULT;
    bool bold = false, blink = false, reverse = false, underline = false;
    friend bool operator==(const Attributes&, const Attributes&) = default;
};

struct Cell {
    char32_t ch = U' ';
    Attributes attributes;
};

class Screen {
public:
    Screen(int columns, int rows, bool eraseInColour)
        : columns_(columns), rows_(rows), eraseInColour_(eraseInColour),
          cells_(static_cast<size_t>(columns) * rows), bottom_(rows - 1) {}

    void feed(std::string_view bytes) {
        for (const char c : bytes) take(static_cast<unsigned char>(c));
    }

    // Cells lie row after row. Nothing checks the range here, so callers must pass a zero-based
    // row and column inside the screen.
    const Cell& at(int row, int column) const { return cells_[static_cast<size_t>(row) * columns_ + column]; }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    bool cursorVisible() const { return cursorVisible_; }
    int cursorStyle() const { return cursorStyle_; }
    const Attributes& attributes() const { return attributes_; }

private:
    void take(unsigned char c) {
        // The unfinished sequence is looked at before anything else, because the bytes that
        // continue it, such as '[' or a digit, are also printable characters.
        if (state_ == State::Escape) return escape(c);
        if (state_ == State::Csi) return csi(c);
        // The byte naming the character set is swallowed; otherwise ESC ( B would leave a B on the
        // screen.
        if (state_ == State::Charset) { state_ = State::Ground; return; }
        if (utf8Left_ > 0) {
            // Each continuation byte adds six bits. E2 96 93 goes 0x2, 0x96, 0x2593, and only the
            // last step prints.
            codepoint_ = codepoint_ << 6 | (c & 0x3F);
            if (--utf8Left_ == 0) print(codepoint_);
            return;
        }
        if (c == 0x1B) { state_ = State::Escape; return; }
        if (c == '\r') { column_ = 0; wrapPending_ = false; return; }
        if (c == '\n') { lineFeed(); return; }
        if (c == '\b') { if (column_ > 0) --column_; wrapPending_ = false; return; }
        if (c == 0x0F || c == 0x0E) return;  // character sets: only the first is used
        if (c < 0x20) { ADD_FAILURE() << "control byte " << int(c); return; }
        // Tested from the longest form down, since a lead byte of 0xF0 or more would pass the two
        // lower tests as well.
        if (c >= 0xF0) { codepoint_ = c & 0x07; utf8Left_ = 3; return; }
        if (c >= 0xE0) { codepoint_ = c & 0x0F; utf8Left_ = 2; return; }
        if (c >= 0xC0) { codepoint_ = c & 0x1F; utf8Left_ = 1; return; }
        print(c);
    }

    void escape(unsigned char c) {
        // Ground is set first, so a two-byte escape such as ESC M is finished here; only '[' and
        // the character set escapes move on to another state.
        state_ = State::Ground;
        if (c == '[') { state_ = State::Csi; parameters_.clear(); return; }
        if (c == '(' || c == ')') { state_ = State::Charset; return; }
        if (c == 'M') { reverseLineFeed(); return; }
        ADD_FAILURE() << "escape " << c;
    }

    void csi(unsigned char c) {
        // Digits, ';', '?' and the space all lie below 0x40, so the first byte from 0x40 up ends
        // the sequence: "2;5" is collected, then H acts on it.
        if (c < 0x40) { parameters_ += static_cast<char>(c); return; }
        state_ = State::Ground;
        const std::string list = parameters_;
        if (!list.empty() && list[0] == '?') return privateMode(list, c);
        // The cursor style has a space before its final byte. It is taken off here, ahead of
        // numbers(), because std::stoi throws on a lone space.
        if (c == 'q' && !list.empty() && list.back() == ' ') {
            const std::string style = list.substr(0, list.size() - 1);
            cursorStyle_ = style.empty() ? 0 : std::stoi(style);
            return;
        }
        std::vector<int> p = numbers(list);
        // A missing parameter and a zero both give the fallback, so CSI C and CSI 0 C each move
        // one column.
        auto arg = [&](size_t i, int fallback) { return i < p.size() && p[i] > 0 ? p[i] : fallback; };
        // REP prints the character printed last again, as printing it would.
        if (c == 'b') {
            // Handled before the pending wrap is cleared below, since print() needs it to continue
            // a run past the last column.
            for (int n = 0; n < arg(0, 1) && lastPrinted_ != 0; ++n) print(lastPrinted_);
            return;
        }
        if (c == 'n') return;  // a status request: answered by whoever reads the terminal
        wrapPending_ = false;
        switch (c) {
            // CSI 5;10 H gives row 4, column 9. Positions past an edge stop at it, so 999;999
            // reaches the bottom right corner.
            case 'H': row_ = clampRow(arg(0, 1) - 1); column_ = clampColumn(arg(1, 1) - 1); break;
            case 'd': row_ = clampRow(arg(0, 1) - 1); break;
            case 'G': column_ = clampColumn(arg(0, 1) - 1); break;
            case 'C': column_ = clampColumn(column_ + arg(0, 1)); break;
            case 'D': column_ = clampColumn(column_ - arg(0, 1)); break;
            case 'A': row_ = clampRow(row_ - arg(0, 1)); break;
            case 'B': row_ = clampRow(row_ + arg(0, 1)); break;
            case 'X': for (int n = 0; n < arg(0, 1) && column_ + n < columns_; ++n) erase(row_, column_ + n); break;
            case 'K': eraseLine(arg(0, 0), list); break;
            case 'J': eraseScreen(arg(0, 0), list); break;
            // Without parameters the region becomes the whole screen again. Setting it also sends
            // the cursor home.
            case 'r': top_ = arg(0, 1) - 1; bottom_ = arg(1, rows_) - 1; row_ = column_ = 0; break;
            case 'L': lines(true, arg(0, 1)); break;
            case 'M': lines(false, arg(0, 1)); break;
            case 'S': for (int n = 0; n < arg(0, 1); ++n) scrollUp(); break;
            case 'T': for (int n = 0; n < arg(0, 1); ++n) scrollDown(); break;
            case 'm': sgr(p); break;
            case 'h': case 'l': break;  // modes (tmux's cursor visibility 34)
            case 't': break;            // window title stack
            default: ADD_FAILURE() << "CSI " << list << c;
        }
    }

    void eraseLine(int how, const std::string& list) {
        if (how != 0) { ADD_FAILURE() << "EL " << list; return; }
        for (int x = column_; x < columns_; ++x) erase(row_, x);
    }
    void eraseScreen(int how, const std::string& list) {
        if (how != 0 && how != 2) { ADD_FAILURE() << "ED " << list; return; }
        // With 0 the first row is cleared from the cursor and later rows from column 0; with 2
        // every row is cleared whole. The cursor stays where it is.
        for (int y = how == 0 ? row_ : 0; y < rows_; ++y)
            for (int x = how == 0 && y == row_ ? column_ : 0; x < columns_; ++x) erase(y, x);
    }

    void privateMode(const std::string& list, unsigned char c) {
        if (c != 'h' && c != 'l') { ADD_FAILURE() << "CSI " << list << c; return; }
        // One sequence may switch several modes. Those other than 25 and 7 are passed over without
        // failing the test.
        for (int mode : numbers(list.substr(1))) {
            if (mode == 25) cursorVisible_ = c == 'h';
            if (mode == 7) autoWrap_ = c == 'h';
        }
    }

    static std::vector<int> numbers(const std::string& list) {
        std::vector<int> values;
        std::string current;
        // The added ';' closes the last number. "1;;31" gives 1, 0, 31 and an empty list gives a
        // single 0, which is how a bare CSI m resets the attributes.
        for (char c : list + ";") {
            if (c == ';') { values.push_back(current.empty() ? 0 : std::stoi(current)); current.clear(); }
            else current += c;
        }
        return values;
    }

    // Parameters apply from left to right and affect only what is written afterwards. Bright
    // colours map to entries 8 to 15: 94 gives 12.
    void sgr(const std::vector<int>& p) {
        for (size_t i = 0; i < p.size(); ++i) {
            const int v = p[i];
            if (v == 0) attributes_ = Attributes{};
            else if (v == 1) attributes_.bold = true;
            else if (v == 4) attributes_.underline = true;
            else if (v == 5) attributes_.blink = true;
            else if (v == 7) attributes_.reverse = true;
            else if (v == 22) attributes_.bold = false;
            else if (v == 24) attributes_.underline = false;
            else if (v == 25) attributes_.blink = false;
            else if (v == 27) attributes_.reverse = false;
            else if (v >= 30 && v <= 37) attributes_.foreground = v - 30;
            else if (v >= 90 && v <= 97) attributes_.foreground = v - 90 + 8;
            else if (v == 39) attributes_.foreground = DEFAULT;
            else if (v >= 40 && v <= 47) attributes_.background = v - 40;
            else if (v >= 100 && v <= 107) attributes_.background = v - 100 + 8;
            else if (v == 49) attributes_.background = DEFAULT;
            else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
                // 38;2;255;128;0 becomes 0x1FF8000.
                const int colour = RGB | p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4];
                (v == 38 ? attributes_.foreground : attributes_.background) = colour;
                // Steps over the parameters just used, or the 2 and the components would be read
                // as attributes of their own.
                i += 4;
            } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5 && p[i + 2] < 256) {
                (v == 38 ? attributes_.foreground : attributes_.background) = p[i + 2];
                i += 2;
            } else ADD_FAILURE() << "SGR " << v;
        }
    }

    void print(char32_t ch) {
        // The wrap waits for the next character: filling the last column leaves the cursor on it,
        // so the bottom right cell can be written without scrolling. With auto-wrap off, further
        // characters overwrite that last cell.
        if (wrapPending_ && autoWrap_) {
            column_ = 0;
            lineFeed();
        }
        wrapPending_ = false;
        Cell& cell = cells_[static_cast<size_t>(row_) * columns_ + column_];
        cell.ch = ch;
        cell.attributes = attributes_;
        lastPrinted_ = ch;
        if (column_ == columns_ - 1) wrapPending_ = true;
        else ++column_;
    }

    // Only the background is ever carried over; bold, reverse and the rest never reach an erased
    // cell.
    Attributes fill() const {
        Attributes blank;
        if (eraseInColour_) blank.background = attributes_.background;
        return blank;
    }
    void erase(int row, int column) { cells_[static_cast<size_t>(row) * columns_ + column] = Cell{U' ', fill()}; }

    // Scrolls only on the region's bottom row; below the region the cursor moves down and stops at
    // the last row. The column is kept, so print() resets it itself when wrapping.
    void lineFeed() {
        wrapPending_ = false;
        if (row_ == bottom_) scrollUp();
        else if (row_ < rows_ - 1) ++row_;
    }
    void reverseLineFeed() {
        wrapPending_ = false;
        if (row_ == top_) scrollDown();
        else if (row_ > 0) --row_;
    }
    // Inserting or deleting lines at the cursor, within the scroll region.
    void lines(bool insert, int count) {
        if (row_ < top_ || row_ > bottom_) return;
        const int savedTop = top_;
        // Raising the top to the cursor's row lets the scroll functions do the work. With the
        // cursor on row 5, inserting two lines moves row 5 to row 7, blanks 5 and 6, and drops the
        // region's last two rows. The old top must come back, or later scrolling would leave out
        // the rows above the cursor.
        top_ = row_;
        for (int n = 0; n < count; ++n) insert ? scrollDown() : scrollUp();
        top_ = savedTop;
        column_ = 0;
    }
    void scrollUp() {
        // Copies from the top down, so each row is read before it is overwritten; scrollDown() has
        // to go the other way for the same reason.
        for (int y = top_; y < bottom_; ++y)
            for (int x = 0; x < columns_; ++x) cells_[static_cast<size_t>(y) * columns_ + x] = at(y + 1, x);
        for (int x = 0; x < columns_; ++x) erase(bottom_, x);
    }
    void scrollDown() {
        for (int y = bottom_; y > top_; --y)
            for (int x = 0; x < columns_; ++x) cells_[static_cast<size_t>(y) * columns_ + x] = at(y - 1, x);
        for (int x = 0; x < columns_; ++x) erase(top_, x);
    }

    int clampRow(int row) const { return row < 0 ? 0 : row >= rows_ ? rows_ - 1 : row; }
    int clampColumn(int column) const { return column < 0 ? 0 : column >= columns_ ? columns_ - 1 : column; }

    enum class State { Ground, Escape, Csi, Charset };
    int columns_, rows_;
    bool eraseInColour_;
    std::vector<Cell> cells_;
    // The scroll region, both rows included; it starts as the whole screen.
    int top_ = 0, bottom_;
    int row_ = 0, column_ = 0;
    // Zero until something is printed, which makes REP do nothing.
    char32_t lastPrinted_ = 0;
    // Set when a character fills the last column; cursor moves and line feeds cancel it.
    bool wrapPending_ = false;
    bool autoWrap_ = true;
    bool cursorVisible_ = true;
    int cursorStyle_ = 0;
    Attributes attributes_;
    State state_ = State::Ground;
    std::string parameters_;
    char32_t codepoint_ = 0;
    // Continuation bytes still to come for the character being gathered in codepoint_.
    int utf8Left_ = 0;
};

}  // namespace vt
