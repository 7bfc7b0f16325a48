// The one source file that includes curses: the terminal's escape sequences, colour
// pairs and optimised updates are ncurses' business; what to show is the frame's.
#include "host/terminal/curses_screen.h"

#include <curses.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <string_view>
#include <langinfo.h>
#include <unistd.h>

#include "host/cp437.h"

namespace host::terminal {
namespace {

SCREEN* asScreen(void* screen) { return static_cast<SCREEN*>(screen); }

// A terminfo string without its padding marks ($<5>), which only curses interprets.
std::string capability(const char* name) {
    // tigetstr answers (char*)-1 for a name that is no string capability and null for one the
    // terminal lacks; both become an empty string, so callers only test empty().
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    std::string text(value);
    // Each pass cuts one mark: in "ab$<5>cd" at is 2 and end is 5, so four characters go and
    // "abcd" stays. An unclosed "$<" has to end the loop, or find would stop at the same place
    // forever.
    for (size_t at; (at = text.find("$<")) != std::string::npos;) {
        const size_t end = text.find('>', at);
        if (end == std::string::npos) break;
        text.erase(at, end - at + 1);
    }
    return text;
}

// Bytes of our own for the terminal (the cursor's style), written straight to it: curses
// would send them to standard output whatever terminal it draws on. Called only when
// curses' own buffer has just been flushed, so the order holds.
void sendDirect(int fd, std::string_view bytes) {
    // write may take only part of the bytes, so the rest is offered again; an error or a zero
    // count drops what is left.
    while (!bytes.empty()) {
        const ssize_t done = write(fd, bytes.data(), bytes.size());
        if (done <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(done));
    }
}

bool localeIsUtf8() {
    // This reads the locale in force, which is "C" until setlocale has run, so the locale must be
    // set before open().
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

cchar_t makeCell(wchar_t glyph, attr_t rendition, int pair) {
    cchar_t cell;
    const wchar_t text[2] = {glyph, L'\0'};
    // ncursesw takes the pair through the last argument, as an int; the short argument before it
    // stays 0 and would be too narrow for large pair numbers.
    setcchar(&cell, text, rendition, 0, &pair);
    return cell;
}

// Colours travel in the pair, not here, and look.invisible has no bit either: drawRow replaces the
// glyph with a space instead.
attr_t renditionOf(const Look& look) {
    attr_t rendition = A_NORMAL;
    if (look.bold) rendition |= A_BOLD;
    if (look.blink) rendition |= A_BLINK;
    if (look.reverse) rendition |= A_REVERSE;
    if (look.underline) rendition |= A_UNDERLINE;
    return rendition;
}

}  // namespace

// The order matters: newterm gives COLS, LINES and the terminfo strings their values, and
// buildLooks needs the mode and pair plan that setUpColours leaves. Opening an open screen changes
// nothing and reports success.
bool CursesScreen::open(FILE* out, FILE* in, const Options& options) {
    if (screen_ != nullptr) return true;
    SCREEN* screen = newterm(options.terminalType, out, in);
    if (screen == nullptr) return false;
    screen_ = screen;
    outFd_ = fileno(out);
    set_term(screen);
    takeTerminal();
    loadGlyphs();
    setUpColours(options.monochrome);
    hasCursorStyle_ = !capability("Ss").empty();
    buildLooks(true);
    layout_ = layoutFor(COLS, LINES);
    repaint_ = clearTerminal_ = true;
    // -1 means no cursor style has been sent: the first visible cursor sends one, and until then
    // close() and leave() have none to reset.
    shownStyle_ = -1;
    return true;
}

void CursesScreen::takeTerminal() {
    // raw() also turns off the signal and flow-control keys, so Ctrl-C, Ctrl-Z and Ctrl-S arrive
    // as plain bytes.
    raw();
    noecho();
    // Return then stays a carriage return (0x0D) instead of being turned into a line feed, which
    // is Ctrl-J.
    nonl();
    keypad(stdscr, FALSE);  // the bytes are decoded by us, not by terminfo's guesses
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    wtimeout(stdscr, 0);
    idlok(stdscr, TRUE);  // lets ncurses scroll a moved block of rows
    leaveok(stdscr, TRUE);
    curs_set(0);
}

void CursesScreen::loadGlyphs() {
    ascii_ = !localeIsUtf8();
    for (int byte = 0; byte < 256; ++byte) {
        const auto value = static_cast<uint8_t>(byte);
        glyphs_[byte] = ascii_ ? static_cast<wchar_t>(cp437::utf8(value, true)[0])
                               : static_cast<wchar_t>(cp437::glyph(value));
    }
}

void CursesScreen::setUpColours(bool monochrome) {
    mode_ = ColourMode::Monochrome;
    // The tests run in this order because COLORS and COLOR_PAIRS have values only after
    // start_color(). Leaving here keeps monochrome, in which every cell uses pair 0.
    if (monochrome || !has_colors() || start_color() != OK || COLORS < 8) return;
    mode_ = COLORS >= 16 ? ColourMode::Sixteen : ColourMode::Eight;
    pairs_ = planPairs(mode_, COLOR_PAIRS);
    if (pairs_.pairZeroUsed) {
        // init_extended_pair cannot define pair 0, so when the plan draws with it, its colours are
        // declared here as 7 on 0; the loop below skips it.
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    } else {
        use_default_colors();  // without it tmux and screen get each first paint twice
    }
    for (int foreground = 0; foreground < pairs_.colours; ++foreground) {
        for (int background = 0; background < pairs_.colours; ++background) {
            const int pair = pairNumber(pairs_, foreground, background);
            if (pair != 0) init_extended_pair(pair, foreground, background);
        }
    }
}

// endwin works on the current screen, hence set_term first, and delscreen may only follow endwin.
// Clearing screen_ makes a second call, or the destructor's, do nothing.
void CursesScreen::close() {
    if (screen_ == nullptr) return;
    set_term(asScreen(screen_));
    if (hasCursorStyle_ && shownStyle_ >= 0) sendDirect(outFd_, "\033[0 q");
    curs_set(1);
    endwin();
    delscreen(asScreen(screen_));
    screen_ = nullptr;
}

// Works out all 256 attributes once so that drawRow only looks them up. With 16 colours, attribute
// 0x9F is foreground 15 on background 4, blinking, while blink is on, and 15 on 12, steady, while
// it is off.
void CursesScreen::buildLooks(bool blink) {
    for (int attribute = 0; attribute < 256; ++attribute) {
        const Look look = lookOf(static_cast<uint8_t>(attribute), mode_, blink);
        looksAttr_[attribute] = static_cast<unsigned>(renditionOf(look));
        looksPair_[attribute] = mode_ == ColourMode::Monochrome
                                    ? 0
                                    : pairNumber(pairs_, look.foreground, look.background);
        looksInvisible_[attribute] = look.invisible;
    }
    looksBlink_ = blink;
}

void CursesScreen::resize(int width, int height) {
    if (screen_ == nullptr) return;
    // resizeterm takes the rows first. The layout is then computed from COLS and LINES, the size
    // curses really uses.
    if (width != COLS || height != LINES) resizeterm(height, width);
    layout_ = layoutFor(COLS, LINES);
    invalidate();
}

void CursesScreen::invalidate() { repaint_ = clearTerminal_ = true; }

// The SCREEN is kept, unlike in close(), so resume() can carry on with the same pairs and tables.
void CursesScreen::leave() {
    if (screen_ == nullptr) return;
    set_term(asScreen(screen_));
    if (hasCursorStyle_ && shownStyle_ >= 0) sendDirect(outFd_, "\033[0 q");
    endwin();
}

void CursesScreen::resume() {
    if (screen_ == nullptr) return;
    set_term(asScreen(screen_));
    refresh();  // curses' way back: program modes, the alternate screen, the cursor
    // leave() has put the style back to the terminal's own, so it must count as unsent to be sent
    // again.
    shownStyle_ = -1;
    invalidate();
}

void CursesScreen::reassert() {
    if (screen_ == nullptr) return;
    set_term(asScreen(screen_));
    // Only the tty modes come back here; the next draw() clears the terminal and sends the
    // contents anew.
    reset_prog_mode();
    shownStyle_ = -1;
    invalidate();
}

// Fills curses' window with the border colour or the notice, but sends nothing: draw() writes the
// rows over it and refreshes.
void CursesScreen::repaintAll(const Frame& frame) {
    layout_ = layoutFor(COLS, LINES);
    if (layout_.fits) {
        const Look look = borderLook(frame.border, mode_);
        const int pair = mode_ == ColourMode::Monochrome
                             ? 0
                             : pairNumber(pairs_, look.foreground, look.background);
        const cchar_t blank = makeCell(L' ', A_NORMAL, pair);
        wbkgrndset(stdscr, &blank);
        werase(stdscr);
    } else {
        const cchar_t blank = makeCell(L' ', A_NORMAL, 0);
        wbkgrndset(stdscr, &blank);
        werase(stdscr);
        const std::wstring notice = noticeText(layout_, ascii_);
        const int length = std::min(static_cast<int>(notice.size()), COLS);
        // On a 60x20 terminal the 49-character notice starts at column 5; on one narrower than the
        // notice it starts at 0 and is cut to COLS.
        mvaddnwstr(LINES / 2, std::max(0, (COLS - length) / 2), notice.c_str(), length);
    }
    // Makes the next refresh clear the terminal and send everything, instead of the differences
    // from what curses believes is there. A border or blink change alone does not need it.
    if (clearTerminal_) clearok(curscr, TRUE);
    shownBorder_ = frame.border;
    shownCursor_ = CursorLook{};
    shownCursor_.column = -1;  // differs from every real cursor, so it is placed again
    repaint_ = clearTerminal_ = false;
}

void CursesScreen::drawRow(const Frame& frame, int row) {
    cchar_t line[SCREEN_COLUMNS];
    const Cell* cells = frame.cells + row * SCREEN_COLUMNS;
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
        const Cell cell = cells[column];
        const wchar_t glyph = looksInvisible_[cell.attr] ? L' ' : glyphs_[cell.ch];
        line[column] = makeCell(glyph, looksAttr_[cell.attr], looksPair_[cell.attr]);
    }
    mvadd_wchnstr(layout_.top + row, layout_.left, line, SCREEN_COLUMNS);
    // draw() compares the next frame with this copy, so it must be updated whenever a row is
    // written.
    std::copy(cells, cells + SCREEN_COLUMNS, shown_ + row * SCREEN_COLUMNS);
}

void CursesScreen::placeCursor(const CursorLook& cursor) {
    if (!cursor.visible || !layout_.fits) {
        leaveok(stdscr, TRUE);
        curs_set(0);
        return;
    }
    const int style = cursorStyleNumber(cursor.shape);
    if (hasCursorStyle_ && style != shownStyle_) {
        // tiparm returns a buffer of its own that later calls reuse, so the bytes are copied;
        // draw() sends them after its refresh.
        const char* bytes = tiparm(tigetstr("Ss"), style);
        if (bytes != nullptr) pendingStyle_ = bytes;
        shownStyle_ = style;
    }
    leaveok(stdscr, FALSE);  // otherwise curses never puts the cursor where we say
    curs_set(1);
    wmove(stdscr, layout_.top + cursor.row, layout_.left + cursor.column);
}

void CursesScreen::draw(const Frame& frame) {
    if (screen_ == nullptr) return;
    set_term(asScreen(screen_));
    bool allRows = false;
    // The tables must match the frame's blink switch before any row is drawn from them.
    if (frame.blink != looksBlink_) buildLooks(frame.blink);
    if (frame.blink != shownBlink_ || frame.border != shownBorder_) repaint_ = true;
    bool changed = false;
    if (repaint_) {
        repaintAll(frame);
        shownBlink_ = frame.blink;
        // repaintAll has erased the window, so rows equal to shown_ must be written again too.
        allRows = changed = true;
    }
    if (layout_.fits) {
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            const size_t first = static_cast<size_t>(row) * SCREEN_COLUMNS;
            if (allRows || std::memcmp(frame.cells + first, shown_ + first,
                                       sizeof(Cell) * SCREEN_COLUMNS) != 0) {
                drawRow(frame, row);
                changed = true;
            }
        }
    }
    const CursorLook cursor = layout_.fits ? frame.cursor : CursorLook{};
    // Writing rows moves curses' own cursor, so it is placed again after any change, even if the
    // frame's cursor stayed put.
    if (changed || !(cursor == shownCursor_)) {
        placeCursor(cursor);
        shownCursor_ = cursor;
        refresh();
        if (!pendingStyle_.empty()) sendDirect(outFd_, pendingStyle_);
        pendingStyle_.clear();
    }
}

std::string CursesScreen::restoreSequence() const {
    if (screen_ == nullptr) return {};
    // tigetstr reads the current terminal's description, so this screen has to be the current one.
    set_term(asScreen(screen_));
    std::string bytes = capability("sgr0") + capability("op") + capability("cnorm");
    if (hasCursorStyle_) bytes += "\033[0 q";
    // Leaving the alternate screen comes last, after colours and cursor are restored.
    bytes += capability("rmcup");
    return bytes;
}

}  // namespace host::terminal
