#pragma once
// The frame on a real terminal: our own renderer on the terminal's terminfo strings.
// It draws and restores, and reads no input.
//
// Every frame goes out in one write, and a frame that changes nothing sends nothing.
// The painter knows what the terminal shows; whenever that cannot be trusted (a new
// size, back from a suspension) the next frame clears the screen and paints it all.
#include <cstdint>
#include <cstdio>
#include <string>
#include <termios.h>
#include <vector>

#include "host/terminal/colours.h"
#include "host/terminal/frame.h"
#include "host/terminal/painter.h"
#include "host/terminal/terminfo.h"

namespace host::terminal {

class TerminalScreen {
public:
    struct Options {
        const char* terminalType = nullptr;  // nullptr: $TERM
        ColourFacts colours;  // what the environment says; terminfo adds the rest
    };

    TerminalScreen() = default;
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;
    ~TerminalScreen() { close(); }

    // Takes the terminal over (raw, no echo, the full-screen mode). False when the
    // terminal type is not known or cannot place the cursor; it is then untouched.
    bool open(FILE* out, FILE* in, const Options& options);
    void close();  // back to the terminal as it was found; idempotent
    bool isOpen() const { return outFd_ >= 0; }

    ColourMode colourMode() const { return mode_; }
    bool ascii() const { return ascii_; }
    Layout layout() const { return layout_; }
    const Terminfo& terminfo() const { return info_; }
    // Without a screen of its own to leave, what was drawn last stays on the terminal.
    bool lastFrameStays() const { return info_.leaveFullScreen.empty(); }

    void draw(const Frame& frame);
    void resize(int columns, int rows);  // the terminal's new size; repaints all
    void invalidate();                   // the terminal's contents are unknown: repaint all

    // A stop in the middle: the terminal as it was found, until resume().
    void leave();
    void resume();
    // Someone else had the terminal while we were stopped: our tty modes again, and
    // everything repainted.
    void reassert();

    // What puts the terminal back without our help (attributes, cursor and its style,
    // normal screen), for a moment when nothing else can run. It changes once the
    // cursor's style has been changed: takeRestoreChange() tells when.
    std::string restoreSequence() const;
    bool takeRestoreChange();

private:
    void loadGlyphs();
    void buildLooks(bool blink, uint8_t border);
    void buildWanted(const Frame& frame);
    void placeCursor(const CursorLook& cursor, std::string& out);
    void leaveBytes(std::string& out);
    void enterBytes(std::string& out);
    void send();

    int outFd_ = -1;
    int inFd_ = -1;
    termios foundModes_{};
    termios programModes_{};
    bool modesKnown_ = false;
    Terminfo info_;
    ColourMode mode_ = ColourMode::Sixteen;
    bool ascii_ = false;
    Layout layout_;
    Painter painter_;
    char16_t glyphs_[256] = {};
    bool invisible_[256] = {};

    std::string out_;  // what the next write sends
    std::vector<Glyph> wanted_;
    bool repaint_ = true;  // the terminal's contents cannot be trusted
    Frame shown_;          // the frame last drawn, when drawnOnce_
    bool drawnOnce_ = false;
    bool looksBlink_ = true;
    uint8_t looksBorder_ = 0;
    bool looksBuilt_ = false;

    int cursorShown_ = -1;       // -1 not known, 0 hidden, 1 shown
    int shownStyle_ = -1;        // the style we last set, -1 none since the terminal was ours
    bool styleChanged_ = false;  // we changed the terminal's cursor style
    bool restoreChanged_ = false;
};

}  // namespace host::terminal
