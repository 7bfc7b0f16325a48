#pragma once
// The frame on a real terminal, through ncursesw. The only part of the program that
// knows curses; it draws and restores, and reads no input.
//
// Invariants: `shown_` is what the terminal holds for every screen row not marked
// dirty; a full repaint (new size, back from a suspension, border or blink change)
// marks every row dirty. A frame that changes nothing sends nothing, and a frame that
// changes something ends in exactly one refresh.
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/terminal/colours.h"
#include "host/terminal/frame.h"

namespace host::terminal {

class CursesScreen {
public:
    struct Options {
        const char* terminalType = nullptr;  // nullptr: $TERM
        bool monochrome = false;             // even when the terminal has colours
    };

    CursesScreen() = default;
    CursesScreen(const CursesScreen&) = delete;
    CursesScreen& operator=(const CursesScreen&) = delete;
    ~CursesScreen() { close(); }

    // Takes the terminal over (raw, no echo, our own key decoding). False when the
    // terminal type is not known; the terminal is then untouched.
    bool open(FILE* out, FILE* in, const Options& options);
    void close();  // back to the terminal as it was found; idempotent
    bool isOpen() const { return screen_ != nullptr; }

    ColourMode colourMode() const { return mode_; }
    bool ascii() const { return ascii_; }
    Layout layout() const { return layout_; }

    void draw(const Frame& frame);
    void resize(int columns, int rows);  // the terminal's new size; repaints all
    void invalidate();                   // the terminal's contents are unknown: repaint all

    // A stop in the middle: the terminal as it was found, until resume().
    void leave();
    void resume();
    // Someone else had the terminal while we were stopped: our tty modes again, and
    // everything repainted.
    void reassert();

    // What puts the terminal back without curses' help (colours, cursor, normal
    // screen), prepared while curses is up, for a moment when curses cannot run.
    std::string restoreSequence() const;

private:
    void takeTerminal();
    void loadGlyphs();
    void setUpColours(bool monochrome);
    void buildLooks(bool blink);
    void repaintAll(const Frame& frame);
    void drawRow(const Frame& frame, int row);
    void placeCursor(const CursorLook& cursor);

    void* screen_ = nullptr;  // SCREEN*, kept opaque so no curses header leaks out
    int outFd_ = -1;
    ColourMode mode_ = ColourMode::Sixteen;
    PairPlan pairs_;
    bool ascii_ = false;
    bool hasCursorStyle_ = false;
    Layout layout_;

    // Per attribute: the curses rendition and pair, for the blink state in looksBlink_.
    unsigned looksAttr_[256] = {};
    int looksPair_[256] = {};
    bool looksInvisible_[256] = {};
    bool looksBlink_ = true;
    wchar_t glyphs_[256] = {};

    bool repaint_ = true;        // everything must be drawn again
    bool clearTerminal_ = true;  // and the terminal's own contents cannot be trusted
    Cell shown_[SCREEN_CELLS];
    bool shownBlink_ = true;
    uint8_t shownBorder_ = 0;
    CursorLook shownCursor_;
    int shownStyle_ = -1;
    std::string pendingStyle_;  // the cursor style to send once the frame is out
};

}  // namespace host::terminal
