// Random terminal input in random pieces at random moments. The decoder must not
// crash, must hand out only key words a keyboard can deliver and mouse reports with
// real buttons, must let go of held bytes at their deadline, and must decode the same
// bytes alike however they are cut into reads.
//
// Input layout: pairs of a control byte and a piece. Control bits 0-3: the piece's
// length; bits 4-6: the quiet time before it; bit 7: look at the deadline after it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/terminal/input_decoder.h"

namespace {

using host::terminal::InputDecoder;
using host::terminal::InputEvent;

constexpr uint64_t GAPS_MS[8] = {0, 0, 1, 10, InputDecoder::ESC_TIMEOUT_MS - 1, InputDecoder::ESC_TIMEOUT_MS,
                                 InputDecoder::ESC_TIMEOUT_MS + 1, 1000};

struct Piece {
    const uint8_t* bytes;
    size_t size;
    uint64_t gapMs;
    bool lookAtDeadline;
};

std::vector<Piece> piecesOf(const uint8_t* data, size_t size) {
    std::vector<Piece> pieces;
    size_t at = 0;
    while (at < size) {
        const uint8_t control = data[at++];
        size_t length = control & 15u;
        if (length > size - at) length = size - at;
        pieces.push_back({data + at, length, GAPS_MS[(control >> 4) & 7u], (control & 0x80u) != 0});
        at += length;
    }
    return pieces;
}

void check(bool condition) {
    if (!condition) __builtin_trap();
}

bool isMouseWord(uint16_t key) { return (key & 0xFF) == 0 && (key >> 8) >= 0xE9 && (key >> 8) <= 0xEF; }

std::vector<InputEvent> drain(InputDecoder& decoder) {
    std::vector<InputEvent> events;
    InputEvent event;
    while (decoder.next(event)) {
        if (event.kind == InputEvent::Kind::Key) {
            check(event.key != 0xFFFF && event.key != 0 && !isMouseWord(event.key));
        } else if (event.kind == InputEvent::Kind::Paste) {
            // Text only, bounded: no control can come out of a paste.
            check(event.text.size() <= InputDecoder::MAX_PASTE);
            for (const char c : event.text) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        } else {
            check(event.buttons <= 7);
        }
        events.push_back(event);
    }
    return events;
}

bool same(const std::vector<InputEvent>& a, const std::vector<InputEvent>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].key != b[i].key || a[i].buttons != b[i].buttons ||
            a[i].column != b[i].column || a[i].row != b[i].row || a[i].text != b[i].text)
            return false;
    }
    return true;
}

void decodeWithQuietSpells(const std::vector<Piece>& pieces) {
    InputDecoder decoder;
    uint64_t now = 0;
    for (const Piece& piece : pieces) {
        now += piece.gapMs;
        decoder.feed(piece.bytes, piece.size, now);
        if (piece.lookAtDeadline && decoder.holding()) {
            decoder.timeout(decoder.deadline() - 1);
            check(decoder.holding());
            decoder.timeout(decoder.deadline());
            check(!decoder.holding());
            now = decoder.deadline();
        }
        drain(decoder);
    }
    decoder.timeout(now + InputDecoder::ESC_TIMEOUT_MS);
    check(!decoder.holding());
    drain(decoder);
}

// The pieces all at one moment against their bytes in a single read.
void decodeSplitAndWhole(const std::vector<Piece>& pieces) {
    InputDecoder split;
    InputDecoder whole;
    std::vector<uint8_t> bytes;
    std::vector<InputEvent> fromSplit;
    for (const Piece& piece : pieces) {
        split.feed(piece.bytes, piece.size, 0);
        bytes.insert(bytes.end(), piece.bytes, piece.bytes + piece.size);
        for (const InputEvent& e : drain(split)) fromSplit.push_back(e);
    }
    whole.feed(bytes.data(), bytes.size(), 0);
    split.timeout(InputDecoder::ESC_TIMEOUT_MS);
    whole.timeout(InputDecoder::ESC_TIMEOUT_MS);
    for (const InputEvent& e : drain(split)) fromSplit.push_back(e);
    check(same(fromSplit, drain(whole)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<Piece> pieces = piecesOf(data, size);
    decodeWithQuietSpells(pieces);
    decodeSplitAndWhole(pieces);
    return 0;
}
