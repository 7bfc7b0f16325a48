#pragma once
// Turns the bytes a terminal sends into what a PC keyboard and mouse would deliver:
// key words (scan code high, character low) and mouse reports. Knows the xterm
// modifier scheme (CSI 1;m X, CSI n;m ~, SS3) and the vt220, rxvt and linux-console
// variants; an unknown sequence is dropped whole, never typed as its characters.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace host::terminal {

struct InputEvent {
    // StatusAnswer: ESC [ 0 n; CursorReport: ESC [ row ; column R for a row from 2
    // (row 1 is Shift-F3's form). Answers to the reader's own requests, never keys.
    enum class Kind { Key, Mouse, Paste, StatusAnswer, CursorReport };
    Kind kind = Kind::Key;
    uint16_t key = 0;      // Kind::Key: the key word
    uint16_t buttons = 0;  // Kind::Mouse: buttons held after this report (left 1, right 2, center 4)
    int column = 0;        // Kind::Mouse, CursorReport: terminal cell, 1-based, as the terminal reports it
    int row = 0;
    std::string text;      // Kind::Paste: its first line's characters, as code page 437
};

class InputDecoder {
public:
    // How long a lone ESC waits for the rest of a sequence before it is the Esc key.
    static constexpr uint64_t ESC_TIMEOUT_MS = 25;

    void feed(const unsigned char* bytes, size_t count, uint64_t nowMs);
    // Called when no byte arrived: a sequence left incomplete for ESC_TIMEOUT_MS ends
    // (a lone ESC becomes the Esc key; a broken sequence is dropped).
    void timeout(uint64_t nowMs);
    bool next(InputEvent& event);
    // A bracketed paste (the terminal's own markers around it) comes as one event of
    // at most this many characters, never as keys.
    static constexpr size_t MAX_PASTE = 255;
    const std::deque<InputEvent>& decoded() const { return events_; }  // not yet taken by next()
    // Takes the status answers out of what is decoded, the rest left in its order.
    int takeStatusAnswers();
    // An incomplete sequence is held; the caller should look again by this time.
    bool holding() const { return !pending_.empty(); }
    uint64_t deadline() const { return pendingSince_ + ESC_TIMEOUT_MS; }
    void reset();

private:
    void decode(bool final);
    // Each decodes the unit that starts at `at` in pending_ and returns the bytes it
    // used, or 0 when the unit is not complete yet (never 0 when `final`).
    size_t decodeUnit(size_t at, bool final);
    size_t decodeEscape(size_t at, bool final);
    size_t decodeSequence(size_t at, bool final);
    size_t decodeEscapeBeforeSequence(size_t at, bool final);
    size_t decodeUtf8(size_t at, bool final);
    void notePasteMarker(int marker);
    void emitKey(uint16_t key);
    void emitMouse(int button, int column, int row, bool release);
    void emitMouseState(int column, int row);

    std::string pending_;
    uint64_t pendingSince_ = 0;  // when the latest byte came
    uint16_t mouseButtons_ = 0;
    bool discarding_ = false;    // skipping the rest of an over-long sequence
    std::deque<InputEvent> events_;
    // Inside a bracketed paste: its keys are text, gathered up to the first line end.
    bool pasting_ = false;
    bool pasteLineEnded_ = false;
    std::string pasted_;
};

}  // namespace host::terminal
