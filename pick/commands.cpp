// Key sequences to pick commands. A key word becomes bytes (its character, or 0 and
// its scan code when it has none); the bytes collected so far are matched against a
// packed key array until they are a whole entry, the beginning of one, or nothing.
//
// Every key read belongs to exactly one call: a sequence that goes wrong half way has
// used up its keys and gives PKSNONE.
#include "pick/commands.h"

#include "pick/key_char.h"

namespace pick {

// Length byte, key bytes, command byte; a length of 0 ends the array. The keys after
// the first are kept in their control form, so Ctrl-Q R, r and Ctrl-R are one entry.
const uint8_t PICKKEYSET[PICKKEYMAX + 1] = {
    3, 0x00, 0x48, PKSUP,      // Up
    3, 0x00, 0x50, PKSDOWN,    // Down
    3, 0x00, 0x49, PKSPGUP,    // PgUp
    3, 0x00, 0x51, PKSPGDN,    // PgDn
    3, 0x00, 0x4B, PKSLEFT,    // Left
    3, 0x00, 0x4D, PKSRIGHT,   // Right
    3, 0x00, 0x3B, PKSHELP,    // F1
    3, 0x00, 0x47, PKSHOME,    // Home
    3, 0x00, 0x4F, PKSEND,     // End
    2, 0x05, PKSUP,            // Ctrl-E
    2, 0x17, PKSUP,            // Ctrl-W
    2, 0x18, PKSDOWN,          // Ctrl-X
    2, 0x1A, PKSDOWN,          // Ctrl-Z
    2, 0x12, PKSPGUP,          // Ctrl-R
    2, 0x03, PKSPGDN,          // Ctrl-C
    2, 0x13, PKSLEFT,          // Ctrl-S
    2, 0x04, PKSRIGHT,         // Ctrl-D
    2, 0x1B, PKSEXIT,          // Esc
    2, 0x0D, PKSSELECT,        // Enter
    3, 0x11, 0x12, PKSHOME,    // Ctrl-Q R
    3, 0x11, 0x03, PKSEND,     // Ctrl-Q C
    3, 0x00, 0xEF, PKSPROBE,   // left mouse button
    3, 0x00, 0xEE, PKSEXIT,    // right mouse button
    3, 0x00, 0xED, PKSHELP,    // left and right buttons together
    0,                         // end; the rest of the array is never read
};

namespace {

// Room for a two-byte key after the longest partial sequence an entry can have.
constexpr int BUFFERSIZE = KEYLENGTH + 1;

struct Sequence {
    uint8_t bytes[BUFFERSIZE] = {};
    int count = 0;
};

void appendKey(Sequence& sequence, uint16_t keyWord) {
    const auto character = static_cast<uint8_t>(keyWord & 0xFF);
    if (character == 0) {
        sequence.bytes[sequence.count++] = 0;
        sequence.bytes[sequence.count++] = static_cast<uint8_t>(keyWord >> 8);
        return;
    }
    uint8_t stored = character;
    if (sequence.count > 0) {
        if (stored >= 'a' && stored <= 'z') stored = static_cast<uint8_t>(stored - 0x20);
        if (stored >= 0x41 && stored <= 0x5F) stored = static_cast<uint8_t>(stored - 0x40);
    }
    sequence.bytes[sequence.count++] = stored;
}

// The first entry that agrees with the bytes decides. A buffer longer than an entry
// cannot be that entry; without this rule a malformed array could keep a sequence
// growing past the buffer.
MATCHTYPE matchSequence(const uint8_t* keys, const Sequence& sequence, uint8_t& command) {
    int at = 0;
    while (at <= MAXKEYS && keys[at] != 0) {
        const int length = keys[at];
        const int keyBytes = length - 1;
        bool agrees = sequence.count <= keyBytes;
        for (int i = 0; agrees && i < sequence.count; ++i) agrees = keys[at + 1 + i] == sequence.bytes[i];
        if (agrees) {
            if (keyBytes != sequence.count) return PARTMATCH;
            command = keys[at + length];
            return FULLMATCH;
        }
        at += length + 1;
    }
    return NOMATCH;
}

}  // namespace

uint8_t GETCOMMAND(const uint8_t* keys, KEYFUNC keyFunction, uint16_t& keyWord) {
    Sequence sequence;
    for (;;) {
        keyWord = keyFunction();
        appendKey(sequence, keyWord);
        uint8_t command = NOCMD;
        switch (matchSequence(keys, sequence, command)) {
            case FULLMATCH: return command;
            case PARTMATCH: continue;
            case NOMATCH: {
                const uint8_t only = sequence.bytes[0];
                const bool printable = sequence.count == 1 && only >= 0x20 && only != 0x7F;
                return printable ? ALPHACMD : NOCMD;
            }
        }
    }
}

char keyCharacter(uint16_t keyWord) {
    const auto character = static_cast<uint8_t>(keyWord & 0xFF);
    if (character != 0) return static_cast<char>(character);
    return static_cast<char>((keyWord >> 8) | 0x80);
}

}  // namespace pick
