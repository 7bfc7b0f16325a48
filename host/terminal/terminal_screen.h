#pragma once
// The terminal while it is ours: the one owner of its state. It keeps the modes the
// terminal was found in and our own, the mouse modes, the bytes that enter and leave
// (built once, at entry, and armed for a fatal signal), and one flag for when what the
// terminal shows is not known. Every byte to the terminal goes through its writer.
// It reads no input.
//
// Every frame goes out in one write, and a frame that changes nothing sends nothing.
// The painter knows what the terminal shows; whenever that cannot be trusted (a new
// size, back from a suspension, a write that failed) the next frame clears the screen
// and paints it all.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <termios.h>
#include <vector>

#include "host/terminal/colours.h"
#include "host/terminal/frame.h"
#include "host/terminal/painter.h"
#include "host/terminal/terminfo.h"

namespace host::terminal {

// The most of a larger terminal that is painted: the screen stands centred in it and
// the rest keeps the border colour the clearing left, so memory does not grow with
// whatever size the terminal claims.
constexpr int MAX_PAINTED_COLUMNS = 300;
constexpr int MAX_PAINTED_ROWS = 100;

class TerminalScreen {
public:
    struct Options {
        const char* terminalType = nullptr;  // nullptr: $TERM
        ColourFacts colours;  // what the environment says; terminfo adds the rest
        bool mouse = false;   // ask for mouse reports where the terminal has them
        bool pace = false;    // frames wait for the terminal's answer (below)
        // Find out whether the terminal repeats a glyph by REP, where its terminfo
        // entry says so: one glyph written and repeated once on row 2, and the cursor's
        // place asked for. Until the answer (column 3) comes, nothing is repeated.
        bool probeRepeat = false;
    };
    enum class OpenResult { Open, UnknownTerminal, ModesRefused };

    TerminalScreen() = default;
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;
    ~TerminalScreen() { close(); }

    // Takes the terminal over (raw, no echo, the full-screen mode, the mouse). When it
    // fails the terminal is untouched.
    OpenResult open(FILE* out, FILE* in, const Options& options);
    // Back to the terminal as it was found; idempotent. It allocates nothing and gives
    // a terminal that reads nothing about a second, then puts the modes back anyway.
    // False when some bytes could not go out in that time.
    bool close();
    // The same, with `frame` drawn first where the last frame stays on the terminal.
    bool closeShowing(const Frame& frame);
    bool isOpen() const { return outFd_ >= 0; }

    ColourMode colourMode() const { return mode_; }
    bool ascii() const { return ascii_; }
    bool mouse() const { return mouse_; }
    Layout layout() const { return layout_; }
    const Terminfo& terminfo() const { return info_; }
    // Without a screen of its own to leave, what was drawn last stays on the terminal.
    bool lastFrameStays() const { return info_.leaveFullScreen.empty(); }

    // Pacing: after a frame the terminal is asked for its status (ESC [ 5 n), and the
    // next frame goes out only once the answer is back. Until then a frame is held,
    // not sent, and the next draw sends the latest: on a slow line the screen shows
    // what is now, never a queue of frames nobody will see. A terminal that has not
    // answered its first request within ANSWER_LIMIT_MS is drawn to as it comes, and
    // not asked again. One that has answered before is only slow when it takes longer
    // (a frame takes seconds at 9,600 baud): its held frame goes out after
    // SLOW_ANSWER_LIMIT_MS, in case the answer was lost on the way.
    static constexpr uint64_t ANSWER_LIMIT_MS = 1000;
    static constexpr uint64_t SLOW_ANSWER_LIMIT_MS = 3000;
    void draw(const Frame& frame, uint64_t nowMs = 0);
    void answered() { asked_ = false, answeredOnce_ = true; }
    void cursorReported(int row, int column);
    bool frameHeld() const { return held_; }
    bool awaitingAnswer() const { return asked_; }
    // How long an idle program may wait before a held frame must go out regardless;
    // -1 when no frame is held.
    int heldFrameDueMs(uint64_t nowMs) const;
    uint64_t answerLimitMs() const { return answeredOnce_ ? SLOW_ANSWER_LIMIT_MS : ANSWER_LIMIT_MS; }
    // Before the terminal is given back: the answer still to come is read here, so
    // that it reaches no one after us. At most ANSWER_LIMIT_MS, as a terminal that
    // has stopped reading holds the way out up no longer.
    void awaitAnswer();
    void resize(int columns, int rows);  // the terminal's new size; repaints all
    void invalidate();                   // the terminal's contents are unknown: repaint all

    // A stop in the middle: the terminal as it was found, until resume().
    void leave();
    void resume();
    // Someone else had the terminal while we were stopped: our modes again, and
    // everything repainted.
    void reassert();

    // The bytes that put the terminal back (mouse off, attributes, cursor and, once
    // changed, its style, normal screen): what a fatal signal writes.
    const std::string& leaveSequence() const { return styleChanged_ ? leaveStyled_ : leavePlain_; }

private:
    void loadGlyphs();
    void buildLooks(bool blink, uint8_t border);
    void buildWanted(const Frame& frame);
    void placeCursor(const CursorLook& cursor, std::string& out);
    void buildWayInAndOut();
    void takeOver();   // our modes and the way in
    bool giveBack(std::string_view owed);  // `owed`, the way out and the modes found
    void compose(const Frame& frame);      // the frame's bytes into out_
    void send();

    int outFd_ = -1;
    int inFd_ = -1;
    termios foundModes_{};
    termios programModes_{};
    bool modesKnown_ = false;
    bool mouse_ = false;
    Terminfo info_;
    ColourMode mode_ = ColourMode::Sixteen;
    bool ascii_ = false;
    Layout layout_;
    int paintedTop_ = 0, paintedLeft_ = 0;  // where the painted part stands
    Painter painter_;
    char16_t glyphs_[256] = {};
    bool invisible_[256] = {};

    std::string enter_, leavePlain_, leaveStyled_;
    std::string leaveMove_;  // to the last row, for a terminal without a screen of its own
    std::string out_;  // what the next write sends
    std::vector<Glyph> wanted_;
    bool borderFilled_ = false;  // wanted_ holds the border around the screen already
    bool borderPainted_ = false; // ... and the terminal shows it as wanted_ has it
    bool stalled_ = false;       // the last frame did not go out whole
    bool unknown_ = true;  // what the terminal shows is not known: the next frame repaints
    Frame shown_;          // the frame last drawn, unless unknown_
    bool looksBlink_ = true;
    uint8_t looksBorder_ = 0;
    bool looksBuilt_ = false;

    bool pace_ = false;      // the terminal is asked after each frame
    bool asked_ = false;     // ... and its answer has not come yet
    bool answeredOnce_ = false;
    uint64_t askedAt_ = 0;
    bool held_ = false;      // a frame was held for the answer
    bool probing_ = false;   // the REP probe's answer has not come

    int cursorShown_ = -1;       // -1 not known, 0 hidden, 1 shown
    int shownStyle_ = -1;        // the style we last set, -1 none since the terminal was ours
    bool styleChanged_ = false;  // we changed the terminal's cursor style
};

}  // namespace host::terminal
