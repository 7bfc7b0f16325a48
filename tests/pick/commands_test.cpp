// Key sequences to commands: one table of key words typed and the command and
// character they leave, the pick key table byte for byte, and sequences that must not
// run past what they may read.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "input/keyboard.h"
#include "input/mouse.h"
#include "pick/commands.h"
#include "pick/key_char.h"

namespace {

using namespace pick;

std::deque<uint16_t> pending;
int keysRead = 0;

uint16_t nextKey() {
    ++keysRead;
    if (pending.empty()) return input::KEY_ESC;  // never reached when a case is right
    const uint16_t word = pending.front();
    pending.pop_front();
    return word;
}

struct KeyCase {
    const char* name;
    std::vector<uint16_t> words;
    uint8_t command;
    uint8_t character;
};

constexpr uint16_t CTRL_Q = 0x1011;

const KeyCase KEY_CASES[] = {
    // Single characters bound to nothing search.
    {"a", {0x1E61}, PKSALPHA, 'a'},
    {"Space", {0x3920}, PKSALPHA, ' '},
    {"keypad 8 with Num Lock", {0x4838}, PKSALPHA, '8'},
    {"a with diaeresis", {0x0084}, PKSALPHA, 0x84},
    {"q alone is never converted", {0x1071}, PKSALPHA, 'q'},
    // Bound keys.
    {"Enter", {0x1C0D}, PKSSELECT, 0x0D},
    {"Esc", {0x011B}, PKSEXIT, 0x1B},
    {"Up", {0x4800}, PKSUP, 0xC8},
    {"Ctrl-C pages down", {0x2E03}, PKSPGDN, 0x03},
    {"Ctrl-E", {0x1205}, PKSUP, 0x05},
    {"F1", {0x3B00}, PKSHELP, 0xBB},
    // Keys bound to nothing without a printable character.
    {"F2", {0x3C00}, PKSNONE, 0xBC},
    {"Tab", {0x0F09}, PKSNONE, 0x09},
    {"Backspace", {0x0E08}, PKSNONE, 0x08},
    {"Ctrl-Backspace", {0x0E7F}, PKSNONE, 0x7F},
    {"Alt-A", {0x1E00}, PKSNONE, 0x9E},
    // Two-key sequences: the second key counts in its control form.
    {"Ctrl-Q R", {CTRL_Q, 0x1352}, PKSHOME, 'R'},
    {"Ctrl-Q r", {CTRL_Q, 0x1372}, PKSHOME, 'r'},
    {"Ctrl-Q Ctrl-R", {CTRL_Q, 0x1312}, PKSHOME, 0x12},
    {"Ctrl-Q c", {CTRL_Q, 0x2E63}, PKSEND, 'c'},
    {"Ctrl-Q Ctrl-C", {CTRL_Q, 0x2E03}, PKSEND, 0x03},
    // A sequence that goes wrong uses up its keys; Esc does not leave.
    {"Ctrl-Q Esc", {CTRL_Q, 0x011B}, PKSNONE, 0x1B},
    {"Ctrl-Q Up", {CTRL_Q, 0x4800}, PKSNONE, 0xC8},
    {"Ctrl-Q left button", {CTRL_Q, input::MOUSELFT}, PKSNONE, 0xEF},
    {"Ctrl-Q a", {CTRL_Q, 0x1E61}, PKSNONE, 'a'},
    // Mouse buttons as pseudo key words.
    {"left button", {input::MOUSELFT}, PKSPROBE, 0xEF},
    {"right button", {input::MOUSERT}, PKSEXIT, 0xEE},
    {"both buttons", {input::MOUSEBOTH}, PKSHELP, 0xED},
    {"centre button", {input::MOUSECTR}, PKSNONE, 0xEC},
};

TEST(GetCommand, KeyWordsBecomeCommandsAndTheListsCharacter) {
    for (const KeyCase& c : KEY_CASES) {
        SCOPED_TRACE(c.name);
        pending.assign(c.words.begin(), c.words.end());
        keysRead = 0;
        uint16_t keyWord = 0;
        EXPECT_EQ(GETCOMMAND(PICKKEYSET, nextKey, keyWord), c.command);
        EXPECT_EQ(keysRead, int(c.words.size())) << "every key of the sequence and no more";
        EXPECT_EQ(keyWord, c.words.back());
        EXPECT_EQ(uint8_t(keyCharacter(keyWord)), c.character);
    }
}

TEST(PickKeySet, HoldsItsEntriesByteForByteThenZeros) {
    const std::vector<std::vector<uint8_t>> entries = {
        {3, 0x00, 0x48, 0x02}, {3, 0x00, 0x50, 0x03}, {3, 0x00, 0x49, 0x04}, {3, 0x00, 0x51, 0x05},
        {3, 0x00, 0x4B, 0x06}, {3, 0x00, 0x4D, 0x07}, {3, 0x00, 0x3B, 0x0A}, {3, 0x00, 0x47, 0x0B},
        {3, 0x00, 0x4F, 0x0C}, {2, 0x05, 0x02},       {2, 0x17, 0x02},       {2, 0x18, 0x03},
        {2, 0x1A, 0x03},       {2, 0x12, 0x04},       {2, 0x03, 0x05},       {2, 0x13, 0x06},
        {2, 0x04, 0x07},       {2, 0x1B, 0x08},       {2, 0x0D, 0x09},       {3, 0x11, 0x12, 0x0B},
        {3, 0x11, 0x03, 0x0C}, {3, 0x00, 0xEF, 0x0D}, {3, 0x00, 0xEE, 0x08}, {3, 0x00, 0xED, 0x0A},
    };
    std::vector<uint8_t> expected;
    for (const auto& entry : entries) expected.insert(expected.end(), entry.begin(), entry.end());
    ASSERT_EQ(expected.size(), 86u);
    expected.resize(PICKKEYMAX + 1, 0);

    EXPECT_EQ(sizeof PICKKEYSET, 112u);
    EXPECT_EQ(std::vector<uint8_t>(PICKKEYSET, PICKKEYSET + sizeof PICKKEYSET), expected);
}

// An array of the caller's own: the longest allowed sequence, and keys that would run
// the collected bytes past the longest entry.
TEST(GetCommand, OwnArraysMatchLongSequencesAndNeverCollectPastThem) {
    // Ctrl-K, Ctrl-B, Ctrl-C, Ctrl-D, Ctrl-E, F (six key bytes) gives 14; Ctrl-K Up gives 15.
    const uint8_t keys[] = {7, 0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 14, 4, 0x0B, 0x00, 0x48, 15, 0};
    struct {
        const char* name;
        std::vector<uint16_t> words;
        uint8_t command;
    } cases[] = {
        {"six key bytes", {0x250B, 0x3062, 0x2E63, 0x2064, 0x1265, 0x2166}, 14},
        {"second key a function key", {0x250B, 0x4800}, 15},
        {"a function key where the sixth byte should be", {0x250B, 0x3062, 0x2E63, 0x2064, 0x1265, 0x3C00}, PKSNONE},
        {"unbound character", {0x1E61}, PKSALPHA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pending.assign(c.words.begin(), c.words.end());
        keysRead = 0;
        uint16_t keyWord = 0;
        EXPECT_EQ(GETCOMMAND(keys, nextKey, keyWord), c.command);
        EXPECT_EQ(keysRead, int(c.words.size()));
    }
}

// A malformed entry whose key ends in the first byte of a two-byte key: the second
// byte would take the collected bytes past the entry, and must end the sequence.
TEST(GetCommand, MalformedEntryEndsTheSequenceInsteadOfGrowingIt) {
    const uint8_t keys[] = {3, 0x11, 0x00, 9, 0};
    pending = {CTRL_Q, 0x4800, 0x1C0D};
    keysRead = 0;
    uint16_t keyWord = 0;
    EXPECT_EQ(GETCOMMAND(keys, nextKey, keyWord), PKSNONE);
    EXPECT_EQ(keysRead, 2);
}

}  // namespace
