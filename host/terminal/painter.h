#pragma once
// Turns the picture the terminal should show into the fewest bytes we can find for
// it, on terminfo's strings: the painter keeps what the terminal shows now (every
// cell, the attributes in force, where the cursor stands) and sends only the
// difference. A moved block of rows is scrolled by the terminal when that is
// shorter; runs of blanks are erased rather than written; a colour already in force
// is not sent again.
#include <cstdint>
#include <string>
#include <vector>

#include "host/terminal/colours.h"
#include "host/terminal/terminfo.h"

namespace host::terminal {

// One terminal cell: a character (every glyph we draw is in Unicode's first plane)
// and an index into the painter's table of looks. Four bytes, no padding: rows are
// compared as bytes.
struct Glyph {
    char16_t ch = u' ';
    uint16_t look = 0;
    friend bool operator==(const Glyph&, const Glyph&) = default;
};
static_assert(sizeof(Glyph) == 4);

class Painter {
public:
    // A look the painter never holds for a cell: the cell is not known.
    static constexpr uint16_t UNKNOWN_LOOK = 0xFFFF;

    void setTerminal(const Terminfo* info, ColourMode mode, bool utf8);
    // The looks cells refer to (the painter adds the terminal's default after them).
    // A cell shown in a look that changes is no longer known.
    void setLooks(const std::vector<Look>& looks);
    // A terminal of this size whose contents and state are not known.
    void resize(int columns, int rows);
    // Paints only a part of a larger terminal: the cells given stand at this terminal
    // cell (0-based). Cursor moves are addressed to match; whatever would reach past
    // the part (erasing to the line's end, scrolling) is not used.
    void place(int top, int left, bool part);
    // Nothing the terminal shows or holds is known (someone else had it).
    void forget();
    // A run of one glyph in one look may go as the glyph and REP (CSI n b): only for
    // a terminal known to honour it, which many that claim it do not (tmux, screen).
    void useRepeat(bool repeat) { repeat_ = repeat; }

    int columns() const { return columns_; }
    bool ansi() const { return ansi_; }
    int rows() const { return rows_; }

    // Appends to `out` what makes the terminal show `wanted` (columns × rows cells,
    // row by row). `clear`: begin with a cleared screen in look `clearLook`. Rows
    // outside `firstRow` to `lastRow` are the caller's word that they are as painted
    // last (the border round a centred screen); -1: every row may have changed.
    void paint(const Glyph* wanted, std::string& out, bool clear = false, uint16_t clearLook = 0,
               int firstRow = -1, int lastRow = -1);

    // The cursor to this cell (0-based), by the shortest way.
    void moveCursor(int row, int column, std::string& out);
    // The attributes back to the terminal's own; the state is then known.
    void resetAttributes(std::string& out);
    // The cursor's position, or -1, -1 when not known.
    int cursorRow() const { return state_.row; }
    int cursorColumn() const { return state_.column; }

private:
    struct State {
        std::vector<Glyph> shown;  // what the terminal shows
        int row = -1, column = -1;  // the cursor; -1: not known
        bool lookKnown = false;
        Look look;  // the attributes in force, when known
    };

    // The cursor and the attributes in force: what a try changes besides the cells.
    struct Marks {
        int row, column;
        bool lookKnown;
        Look look;
    };
    static Marks marksOf(const State& state);
    static void setMarks(State& state, const Marks& marks);

    bool sameOnScreen(const Glyph& shown, const Glyph& wanted) const;
    bool sameRow(const State& state, const Glyph* wanted, int row) const;  // byte for byte
    uint64_t appearance(const Glyph& glyph) const;

    // Rows low to high, each from column left to right where it is right outside them.
    void paintRows(State& state, const Glyph* wanted, int low, int high, int left, int right,
                   std::string& out) const;
    void paintRow(State& state, const Glyph* wanted, int row, int from, int to, std::string& out) const;
    // How many cells from `column` (a blank that differs) are best erased, and how;
    // 0 when writing them is cheaper.
    int eraseRun(const Glyph* shown, const Glyph* want, int column, std::string& erase) const;
    void clearAll(State& state, uint16_t look, std::string& out) const;
    // The columns, first to last, where rows low to high changed.
    void changedColumns(const State& state, const Glyph* wanted, int low, int high, int& left, int& right) const;
    // A block within the rows low to high (those that changed, in columns left to
    // right) worth scrolling.
    bool planScroll(const State& state, const Glyph* wanted, int low, int high, int left, int right, int& top,
                    int& bottom, int& shift) const;
    int sameCells(const State& state, const Glyph* wanted, int row, int shownRow) const;
    enum class ScrollBy { Region, Lines };
    bool canScroll(ScrollBy by, int shift) const;
    void scroll(State& state, const Glyph* wanted, int top, int bottom, int shift, ScrollBy by,
                std::string& out) const;
    std::string lines(bool insert, int count) const;
    void move(State& state, const Glyph* wanted, int row, int column, std::string& out) const;
    void setLook(State& state, const Look& look, std::string& out) const;
    void put(State& state, const Glyph& glyph, std::string& out) const;
    // Cells from `column` that may go out as one glyph repeated; 0 when not worth it.
    int repeatRun(const Glyph* want, int column, int end) const;

    const Terminfo* info_ = nullptr;
    ColourMode mode_ = ColourMode::Sixteen;
    bool utf8_ = true;
    bool ansi_ = true;  // attributes as ANSI SGR, several in one sequence
    std::vector<Look> looks_;         // the caller's, then the terminal's default
    std::vector<uint16_t> canonical_;  // the first look that looks the same
    std::vector<int> blankKeys_;       // what a blank in the look shows
    std::vector<uint8_t> erasable_;    // a blank in the look can be erased
    uint16_t defaultLook_ = 0;
    int columns_ = 0, rows_ = 0;
    int top_ = 0, left_ = 0;
    bool part_ = false;
    bool repeat_ = false;
    State state_;
    std::vector<Glyph> spanBefore_, spanBest_;  // the changed rows around the tries; kept for their room
};

// The attribute bytes that change the look in force to `to` (`from` null: not known).
std::string attributeChange(const Look* from, const Look& to, ColourMode mode,
                            const Terminfo& info, bool ansi);

}  // namespace host::terminal
