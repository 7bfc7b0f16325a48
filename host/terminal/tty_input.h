#pragma once
// The terminal's bytes into the machine: key words into the keyboard buffer, mouse
// reports into the mouse driver, in screen pixels wherever the screen stands.
#include <cstdint>

#include "host/terminal/frame.h"
#include "host/terminal/input_decoder.h"

namespace host::terminal {

class TtyInput {
public:
    explicit TtyInput(int fd) : fd_(fd) {}

    // Takes every byte that has arrived, without waiting, and ends a sequence left
    // incomplete for too long. False when the terminal has gone away (hang-up).
    bool read(uint64_t nowMs);

    // Keys and pastes go to the keyboard buffer; mouse reports go to the driver. A key
    // that finds the buffer full is lost, as on the PC: a flood of keys (a paste the
    // terminal does not mark, a stuck key) cannot keep a later Esc waiting. While the
    // screen is not shown (the terminal is too small) nothing can be aimed, so keys,
    // pastes and presses are dropped and only releases pass.
    void dispatch(const Layout& layout);

    // The terminal's answers to status requests since the last call.
    int takeStatusAnswers() {
        const int answers = statusAnswers_;
        statusAnswers_ = 0;
        return answers;
    }

    // The status answers that have come, read now if need be, without handing anything
    // else on: a frame that waits for one need not wait for the next pump.
    int takeStatusAnswersNow(uint64_t nowMs) {
        (void)read(nowMs);  // a hang-up found here is found again by the next pump
        return takeStatusAnswers() + decoder_.takeStatusAnswers();
    }

    // The last cursor position the terminal reported since the last call (1-based).
    bool takeCursorReport(int& row, int& column) {
        if (reportedRow_ == 0) return false;
        row = reportedRow_;
        column = reportedColumn_;
        reportedRow_ = reportedColumn_ = 0;
        return true;
    }

    // A key or a button press has arrived that dispatch has not handed on yet. Reads
    // what has come, and hands on nothing.
    bool keyOrPressWaiting(uint64_t nowMs);

    // When the caller should look again although no byte comes.
    bool holding() const { return decoder_.holding(); }
    uint64_t deadline() const { return decoder_.deadline(); }

    // How long an idle program may wait for the next byte before it must look again:
    // 0 when input is already here to be handed on, until the quiet time of a held
    // Esc ends, a short poll while a mouse button is held (the program repeats at its
    // own pace and needs no byte for that), and otherwise -1: as long as it takes.
    int idleTimeoutMs(uint64_t nowMs) const;
    static constexpr int HELD_BUTTON_POLL_MS = 10;

    InputDecoder& decoder() { return decoder_; }

private:
    int fd_;
    InputDecoder decoder_;
    int statusAnswers_ = 0;
    int reportedRow_ = 0, reportedColumn_ = 0;
};

}  // namespace host::terminal
