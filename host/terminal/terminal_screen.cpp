#include "host/terminal/terminal_screen.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "host/cp437.h"

namespace host::terminal {
namespace {

// The looks after the 256 attributes: the border, and the terminal's own colours
// (the notice of a terminal too small).
constexpr uint16_t BORDER_LOOK = 256;
constexpr uint16_t NOTICE_LOOK = 257;

bool localeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

void writeAll(int fd, const std::string& bytes) {
    const char* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t done = write(fd, at, left);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return;
        at += done;
        left -= static_cast<size_t>(done);
    }
}

// Raw input, no echo, no signals from keys, output as it is sent: the key bytes are
// ours to decode, and a line feed only moves the cursor down.
termios programModesFrom(termios modes) {
    modes.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    modes.c_oflag &= ~OPOST;
    modes.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

}  // namespace

bool TerminalScreen::open(FILE* out, FILE* in, const Options& options) {
    if (isOpen()) return true;
    if (!loadTerminfo(options.terminalType, info_)) return false;
    outFd_ = fileno(out);
    inFd_ = fileno(in);
    ColourFacts facts = options.colours;
    facts.term = options.terminalType != nullptr ? options.terminalType : facts.term;
    facts.colours = info_.colours;
    facts.directColour = info_.directColour;
    mode_ = chooseColourMode(facts);
    loadGlyphs();
    painter_.setTerminal(&info_, mode_, !ascii_);
    looksBuilt_ = false;

    modesKnown_ = tcgetattr(inFd_, &foundModes_) == 0;
    if (modesKnown_) {
        programModes_ = programModesFrom(foundModes_);
        tcsetattr(inFd_, TCSANOW, &programModes_);
    }
    winsize size{};
    int columns = info_.width > 0 ? info_.width : SCREEN_COLUMNS;
    int rows = info_.height > 0 ? info_.height : SCREEN_ROWS;
    if (ioctl(outFd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
    }
    out_.clear();
    enterBytes(out_);  // goes out with the first frame
    shownStyle_ = -1;
    styleChanged_ = restoreChanged_ = false;
    resize(columns, rows);
    return true;
}

void TerminalScreen::loadGlyphs() {
    ascii_ = !localeIsUtf8();
    for (int byte = 0; byte < 256; ++byte) {
        const auto value = static_cast<uint8_t>(byte);
        glyphs_[byte] = static_cast<char16_t>(ascii_ ? cp437::utf8(value, true)[0] : cp437::glyph(value));
    }
}

void TerminalScreen::enterBytes(std::string& out) {
    out += info_.enterFullScreen;
    // Without a deferred wrap, writing the last cell would scroll the screen.
    if (info_.autoMargins && !info_.wrapIsDeferred) out += info_.autoMarginsOff;
    out += info_.cursorHidden;
    cursorShown_ = 0;
}

void TerminalScreen::leaveBytes(std::string& out) {
    painter_.resetAttributes(out);
    // Without a screen of its own to go back to, the shell goes on below what we drew.
    if (info_.leaveFullScreen.empty()) painter_.moveCursor(painter_.rows() - 1, 0, out);
    if (styleChanged_) {
        out += !info_.cursorStyleReset.empty() ? info_.cursorStyleReset : expand(info_.cursorStyle, 0);
    }
    out += info_.cursorNormal;
    out += info_.leaveFullScreen;
    if (info_.autoMargins && !info_.wrapIsDeferred) out += info_.autoMarginsOn;
}

void TerminalScreen::send() {
    if (!out_.empty()) writeAll(outFd_, out_);
    out_.clear();
}

void TerminalScreen::close() {
    if (!isOpen()) return;
    leaveBytes(out_);
    send();
    if (modesKnown_) tcsetattr(inFd_, TCSANOW, &foundModes_);
    outFd_ = inFd_ = -1;
}

void TerminalScreen::buildLooks(bool blink, uint8_t border) {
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
    wanted_.assign(static_cast<size_t>(columns) * rows, Glyph{});
    painter_.resize(columns, rows);
    invalidate();
}

void TerminalScreen::invalidate() {
    repaint_ = true;
    drawnOnce_ = false;
    painter_.forget();
}

void TerminalScreen::leave() {
    if (!isOpen()) return;
    leaveBytes(out_);
    send();
    if (modesKnown_) tcsetattr(inFd_, TCSANOW, &foundModes_);
}

void TerminalScreen::resume() {
    if (!isOpen()) return;
    if (modesKnown_) tcsetattr(inFd_, TCSANOW, &programModes_);
    enterBytes(out_);
    shownStyle_ = -1;
    invalidate();
}

void TerminalScreen::reassert() {
    if (!isOpen()) return;
    if (modesKnown_) tcsetattr(inFd_, TCSANOW, &programModes_);
    cursorShown_ = -1;
    shownStyle_ = -1;
    invalidate();
}

void TerminalScreen::buildWanted(const Frame& frame) {
    const int columns = painter_.columns();
    if (layout_.fits) {
        std::fill(wanted_.begin(), wanted_.end(), Glyph{u' ', BORDER_LOOK});
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            Glyph* line = &wanted_[static_cast<size_t>(layout_.top + row) * columns + layout_.left];
            const Cell* cells = frame.cells + row * SCREEN_COLUMNS;
            for (int column = 0; column < SCREEN_COLUMNS; ++column) {
                const Cell cell = cells[column];
                line[column] = Glyph{invisible_[cell.attr] ? u' ' : glyphs_[cell.ch], cell.attr};
            }
        }
        return;
    }
    std::fill(wanted_.begin(), wanted_.end(), Glyph{u' ', NOTICE_LOOK});
    const std::wstring notice = noticeText(layout_, ascii_);
    const int length = std::min(static_cast<int>(notice.size()), columns);
    Glyph* line = &wanted_[static_cast<size_t>(layout_.rows / 2) * columns +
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
        if (!styleChanged_) restoreChanged_ = true;
        styleChanged_ = true;
    }
    painter_.moveCursor(layout_.top + cursor.row, layout_.left + cursor.column, out);
    if (cursorShown_ != 1) out += info_.cursorNormal;
    cursorShown_ = 1;
}

void TerminalScreen::draw(const Frame& frame) {
    if (!isOpen()) return;
    if (drawnOnce_ && std::memcmp(shown_.cells, frame.cells, sizeof frame.cells) == 0 &&
        shown_.cursor == frame.cursor && shown_.blink == frame.blink &&
        shown_.border == frame.border) {
        return;
    }
    if (!looksBuilt_ || frame.blink != looksBlink_ || frame.border != looksBorder_) {
        buildLooks(frame.blink, frame.border);
    }
    buildWanted(frame);
    const uint16_t clearLook = layout_.fits ? BORDER_LOOK : NOTICE_LOOK;
    painter_.paint(wanted_.data(), out_, repaint_, clearLook);
    repaint_ = false;
    placeCursor(layout_.fits ? frame.cursor : CursorLook{}, out_);
    send();
    shown_ = frame;
    drawnOnce_ = true;
}

std::string TerminalScreen::restoreSequence() const {
    if (!isOpen()) return {};
    std::string bytes = info_.resetAttributes + info_.resetColours;
    if (styleChanged_) {
        bytes += !info_.cursorStyleReset.empty() ? info_.cursorStyleReset : expand(info_.cursorStyle, 0);
    }
    bytes += info_.cursorNormal + info_.leaveFullScreen;
    if (info_.autoMargins && !info_.wrapIsDeferred) bytes += info_.autoMarginsOn;
    return bytes;
}

bool TerminalScreen::takeRestoreChange() {
    const bool changed = restoreChanged_;
    restoreChanged_ = false;
    return changed;
}

}  // namespace host::terminal
