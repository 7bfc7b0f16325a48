#include "host/terminal/terminal_screen.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <langinfo.h>
#include <new>
#include <poll.h>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>

#include "host/cp437.h"
#include "host/terminal/mouse_terminals.h"
#include "host/terminal/signals.h"
#include "host/terminal/tty_output.h"

namespace host::terminal {
namespace {

// The looks after the 256 attributes: the border, and the terminal's own colours
// (the notice of a terminal too small).
constexpr uint16_t BORDER_LOOK = 256;
// Both values are positions in the list buildLooks() makes, so they must match the order in which
// it appends the border and then the default look.
constexpr uint16_t NOTICE_LOOK = 257;

// Button presses and releases, motion with or without a button, in the SGR form.
constexpr std::string_view MOUSE_ON = "\033[?1000h\033[?1003h\033[?1006h";
constexpr std::string_view MOUSE_OFF = "\033[?1006l\033[?1003l\033[?1000l";
// Pasted text between markers, so that it can go where text is typed and nowhere
// else. Asked of the terminals that report the mouse (the xterm kin); others ignore it.
constexpr std::string_view PASTE_MARKERS_ON = "\033[?2004h";
constexpr std::string_view PASTE_MARKERS_OFF = "\033[?2004l";

// The status request and the answer of a terminal in good order.
constexpr std::string_view STATUS_REQUEST = "\033[5n";
constexpr std::string_view STATUS_ANSWER = "\033[0n";
// The REP probe's row: from row 2 a cursor report is no key.
constexpr int PROBE_ROW = 2;

// The codeset follows LC_CTYPE, so setlocale() has to run before the screen is opened; any answer
// but exactly "UTF-8" selects the ASCII glyphs.
bool localeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// Our modes, or the ones found, again; a call a signal cut short is made again.
bool setModes(int fd, const termios& modes) {
    for (;;) {
        if (tcsetattr(fd, TCSANOW, &modes) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// Raw input, no echo, no signals from keys, output as it is sent: the key bytes are
// ours to decode, and a line feed only moves the cursor down.
termios programModesFrom(termios modes) {
    // With ICRNL off Enter arrives as byte 13 instead of 10, and with IXON off Ctrl-S and Ctrl-Q
    // arrive as bytes instead of stopping and restarting the output.
    modes.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    modes.c_oflag &= ~OPOST;
    modes.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

}  // namespace

TerminalScreen::OpenResult TerminalScreen::open(FILE* out, FILE* in, const Options& options) {
    if (isOpen()) return OpenResult::Open;
    if (!loadTerminfo(options.terminalType, info_)) return OpenResult::UnknownTerminal;
    const int outFd = fileno(out), inFd = fileno(in);
    modesKnown_ = tcgetattr(inFd, &foundModes_) == 0;
    if (modesKnown_) programModes_ = programModesFrom(foundModes_);
    ColourFacts facts = options.colours;
    facts.term = options.terminalType != nullptr ? options.terminalType : facts.term;
    facts.colours = info_.colours;
    facts.directColour = info_.directColour;
    mode_ = chooseColourMode(facts);
    loadGlyphs();
    painter_.setTerminal(&info_, mode_, !ascii_);
    looksBuilt_ = false;
    mouse_ = options.mouse && terminalHasMouse(mouseFactsOf(info_));
    // The status request is ANSI; a terminal of another kind is never asked.
    pace_ = options.pace && painter_.ansi();
    asked_ = held_ = answeredOnce_ = false;
    buildWayInAndOut();
    shownStyle_ = -1;
    styleChanged_ = false;
    // Armed before the modes change: a fatal signal from here on finds the way back.
    signals::prepareRestore(outFd, modesKnown_ ? inFd : -1, foundModes_, leavePlain_, leaveStyled_);
    signals::armRestore(true);
    if (modesKnown_ && !setModes(inFd, programModes_)) {
        const int refused = errno;
        signals::armRestore(false);
        errno = refused;
        return OpenResult::ModesRefused;
    }
    outFd_ = outFd;
    inFd_ = inFd;

    winsize size{};
    int columns = info_.width > 0 ? info_.width : SCREEN_COLUMNS;
    int rows = info_.height > 0 ? info_.height : SCREEN_ROWS;
    if (ioctl(outFd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
    }
    out_ = enter_;  // goes out with the first frame, which clears what a probe writes
    painter_.useRepeat(false);
    probing_ = options.probeRepeat && info_.repeatsByCsi;
    // A glyph of several bytes, as the ones repeated: tmux repeats ASCII only.
    if (probing_) out_ += expand(info_.cursorAddress, PROBE_ROW - 1, 0) + (ascii_ ? " " : "\u2591") + "\033[1b\033[6n";
    cursorShown_ = 0;
    resize(columns, rows);
    return OpenResult::Open;
}

void TerminalScreen::loadGlyphs() {
    ascii_ = !localeIsUtf8();
    for (int byte = 0; byte < 256; ++byte) {
        const auto value = static_cast<uint8_t>(byte);
        glyphs_[byte] = static_cast<char16_t>(ascii_ ? cp437::utf8(value, true)[0] : cp437::glyph(value));
    }
}

void TerminalScreen::buildWayInAndOut() {
    enter_ = info_.enterFullScreen;
    // Without a deferred wrap, writing the last cell would scroll the screen.
    const bool marginsOff = info_.autoMargins && !info_.wrapIsDeferred;
    if (marginsOff) enter_ += info_.autoMarginsOff;
    enter_ += info_.cursorHidden;
    if (mouse_) enter_ += std::string(MOUSE_ON) + std::string(PASTE_MARKERS_ON);

    std::string attributes = attributeChange(nullptr, TERMINAL_DEFAULT_LOOK, mode_, info_,
                                             painter_.ansi());
    if (!painter_.ansi()) attributes += info_.resetColours;
    const std::string before =
        (mouse_ ? std::string(PASTE_MARKERS_OFF) + std::string(MOUSE_OFF) : std::string()) + attributes;
    std::string after = info_.cursorNormal + info_.leaveFullScreen;
    if (marginsOff) after += info_.autoMarginsOn;
    const std::string styleReset =
        !info_.cursorStyleReset.empty() ? info_.cursorStyleReset : expand(info_.cursorStyle, 0);
    leavePlain_ = before + after;
    leaveStyled_ = before + styleReset + after;
}

void TerminalScreen::takeOver() {
    signals::armRestore(true);
    if (modesKnown_) setModes(inFd_, programModes_);
    out_ += enter_;
    cursorShown_ = 0;
    shownStyle_ = -1;
}

bool TerminalScreen::giveBack(std::string_view owed) {
    awaitAnswer();
    // Without a screen of its own to go back to, the shell goes on below what we drew.
    const std::string_view move = info_.leaveFullScreen.empty() ? std::string_view(leaveMove_) : std::string_view();
    const bool whole = signals::restore(owed, move);
    out_.clear();
    return whole;
}

void TerminalScreen::send() {
    if (out_.empty()) return;
    const bool whole = writeAll(outFd_, out_.data(), out_.size());
    out_.clear();
    stalled_ = !whole;
    if (whole) return;
    // Some of it may have gone out: nothing the terminal shows can be trusted.
    cursorShown_ = -1;
    shownStyle_ = -1;
    invalidate();
}

bool TerminalScreen::close() {
    if (!isOpen()) return true;
    awaitAnswer();
    outFd_ = inFd_ = -1;
    return giveBack({});
}

bool TerminalScreen::closeShowing(const Frame& frame) {
    if (!isOpen()) return true;
    // Where the last frame stays on the terminal it goes out with the way back, in
    // the same time limit. Drawing it may need memory, which the way out cannot count on.
    awaitAnswer();
    out_.clear();
    if (lastFrameStays()) {
        try {
            compose(frame);
        } catch (const std::bad_alloc&) {
            out_.clear();
        }
    }
    outFd_ = inFd_ = -1;
    return giveBack(out_);
}

void TerminalScreen::buildLooks(bool blink, uint8_t border) {
    borderPainted_ = false;  // a look that changed leaves its cells unknown
    std::vector<Look> looks;
    looks.reserve(NOTICE_LOOK + 1);
    for (int attribute = 0; attribute < 256; ++attribute) {
        const Look look = lookOf(static_cast<uint8_t>(attribute), mode_, blink);
        invisible_[attribute] = look.invisible;
        looks.push_back(look);
    }
    looks.push_back(borderLook(border, mode_));
    looks.push_back(TERMINAL_DEFAULT_LOOK);
    painter_.setLooks(looks);
    looksBlink_ = blink;
    looksBorder_ = border;
    looksBuilt_ = true;
}

void TerminalScreen::resize(int columns, int rows) {
    if (!isOpen()) return;
    layout_ = layoutFor(columns, rows);
    const int paintedColumns = std::min(columns, MAX_PAINTED_COLUMNS);
    const int paintedRows = std::min(rows, MAX_PAINTED_ROWS);
    paintedLeft_ = (columns - paintedColumns) / 2;
    paintedTop_ = (rows - paintedRows) / 2;
    wanted_.assign(static_cast<size_t>(paintedColumns) * paintedRows, Glyph{});
    borderFilled_ = false;
    painter_.resize(paintedColumns, paintedRows);
    painter_.place(paintedTop_, paintedLeft_, paintedColumns < columns || paintedRows < rows);
    leaveMove_ = expand(info_.cursorAddress, layout_.rows - 1, 0);
    invalidate();
}

void TerminalScreen::invalidate() {
    unknown_ = true;
    borderPainted_ = false;
    painter_.forget();
}

void TerminalScreen::leave() {
    if (isOpen()) giveBack({});
}

void TerminalScreen::resume() {
    if (!isOpen()) return;
    takeOver();
    invalidate();
}

void TerminalScreen::reassert() {
    if (!isOpen()) return;
    // Whoever had the terminal may have changed its modes and its contents.
    if (modesKnown_) setModes(inFd_, programModes_);
    if (mouse_) out_ += std::string(MOUSE_ON) + std::string(PASTE_MARKERS_ON);
    cursorShown_ = -1;
    shownStyle_ = -1;
    asked_ = held_ = false;  // its answer went to whoever read the terminal meanwhile
    invalidate();
}

void TerminalScreen::buildWanted(const Frame& frame) {
    const int columns = painter_.columns();
    if (layout_.fits) {
        // The border around the screen stays as it is from frame to frame.
        if (!borderFilled_) std::fill(wanted_.begin(), wanted_.end(), Glyph{u' ', BORDER_LOOK});
        borderFilled_ = true;
        const int top = layout_.top - paintedTop_, left = layout_.left - paintedLeft_;
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            Glyph* line = &wanted_[static_cast<size_t>(top + row) * columns + left];
            const Cell* cells = frame.cells + row * SCREEN_COLUMNS;
            for (int column = 0; column < SCREEN_COLUMNS; ++column) {
                const Cell cell = cells[column];
                line[column] = Glyph{invisible_[cell.attr] ? u' ' : glyphs_[cell.ch], cell.attr};
            }
        }
        return;
    }
    std::fill(wanted_.begin(), wanted_.end(), Glyph{u' ', NOTICE_LOOK});
    borderFilled_ = false;
    const std::wstring notice = noticeText(layout_, ascii_);
    const int length = std::min(static_cast<int>(notice.size()), columns);
    Glyph* line = &wanted_[static_cast<size_t>(painter_.rows() / 2) * columns +
                           std::max(0, (columns - length) / 2)];
    for (int at = 0; at < length; ++at) line[at] = Glyph{static_cast<char16_t>(notice[at]), NOTICE_LOOK};
}

void TerminalScreen::placeCursor(const CursorLook& cursor, std::string& out) {
    if (!cursor.visible) {
        if (cursorShown_ != 0) out += info_.cursorHidden;
        cursorShown_ = 0;
        return;
    }
    const int style = cursorStyleNumber(cursor.shape);
    if (!info_.cursorStyle.empty() && style != shownStyle_) {
        out += expand(info_.cursorStyle, style);
        shownStyle_ = style;
        // Chosen before send() writes the new style, so a fatal signal in between resets a style
        // not yet changed rather than leaving a changed one behind.
        if (!styleChanged_) signals::chooseStyledRestore(true);
        styleChanged_ = true;
    }
    painter_.moveCursor(layout_.top - paintedTop_ + cursor.row,
                        layout_.left - paintedLeft_ + cursor.column, out);
    // Shown after the move, so a hidden cursor does not appear at its old place first.
    if (cursorShown_ != 1) out += info_.cursorNormal;
    cursorShown_ = 1;
}

void TerminalScreen::draw(const Frame& frame, uint64_t nowMs) {
    if (!isOpen()) return;
    if (!unknown_ && shown_ == frame) {
        held_ = false;
        return;
    }
    if (asked_) {
        if (nowMs < askedAt_ + answerLimitMs()) {
            held_ = true;
            return;
        }
        asked_ = false;
        if (!answeredOnce_) pace_ = false;  // it does not answer
    }
    held_ = false;
    compose(frame);
    if (pace_ && !out_.empty()) {
        out_ += STATUS_REQUEST;
        asked_ = true;
        askedAt_ = nowMs;
    }
    send();
}

void TerminalScreen::compose(const Frame& frame) {
    if (!looksBuilt_ || frame.blink != looksBlink_ || frame.border != looksBorder_) {
        buildLooks(frame.blink, frame.border);
    }
    buildWanted(frame);
    const uint16_t clearLook = layout_.fits ? BORDER_LOOK : NOTICE_LOOK;
    // Round a screen that fits, only its own rows change from frame to frame, once
    // the border is on the terminal in the looks it has now.
    const int top = layout_.top - paintedTop_;
    const bool onlyScreen = layout_.fits && borderPainted_ && !unknown_;
    painter_.paint(wanted_.data(), out_, unknown_, clearLook, onlyScreen ? top : -1,
                   onlyScreen ? top + SCREEN_ROWS - 1 : -1);
    borderPainted_ = layout_.fits;
    unknown_ = false;
    placeCursor(layout_.fits ? frame.cursor : CursorLook{}, out_);
    shown_ = frame;
}

void TerminalScreen::cursorReported(int row, int column) {
    if (!probing_ || row != PROBE_ROW) return;
    probing_ = false;
    painter_.useRepeat(column == 3);
}

int TerminalScreen::heldFrameDueMs(uint64_t nowMs) const {
    if (!held_ || !asked_) return -1;
    const uint64_t due = askedAt_ + answerLimitMs();
    return due <= nowMs ? 0 : static_cast<int>(due - nowMs);
}

void TerminalScreen::awaitAnswer() {
    const bool owed = asked_ && inFd_ >= 0 && !stalled_;
    asked_ = held_ = false;
    // A terminal that stopped reading took no request either: the way out's second is
    // for the modes, not for an answer that cannot come.
    if (!owed) return;
    // Whatever comes before the answer was typed for us, and goes with it.
    std::string seen;
    for (int left = static_cast<int>(ANSWER_LIMIT_MS); left > 0 && seen.find(STATUS_ANSWER) == std::string::npos;) {
        pollfd waiting{inFd_, POLLIN, 0};
        const int ready = poll(&waiting, 1, std::min(left, 50));
        left -= 50;
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        if ((waiting.revents & POLLIN) == 0) return;
        char bytes[256];
        const ssize_t got = ::read(inFd_, bytes, sizeof bytes);
        if (got <= 0) return;
        seen.append(bytes, static_cast<size_t>(got));
        if (seen.size() > 4096) seen.erase(0, seen.size() - 16);
    }
}

}  // namespace host::terminal
