/*
 * Holds waiting key words in a fixed ring: head indexes the oldest word, count says how many wait,
 * and the write slot follows from both.
 */
#include "host/keyboard.h"

#include <array>

namespace host::keyboard {
namespace {

std::array<uint16_t, CAPACITY> words{};
int head = 0;
int count = 0;

}  // namespace

bool push(uint16_t word) {
    if (count == CAPACITY) return false;
    // With head 13 and count 4, 17 % 15 gives slot 2.
    words[(head + count) % CAPACITY] = word;
    ++count;
    return true;
}

bool waiting() { return count > 0; }

bool full() { return count == CAPACITY; }

uint16_t peek() { return count > 0 ? words[head] : 0xFFFF; }

uint16_t take() {
    if (count == 0) return 0xFFFF;
    const uint16_t word = words[head];
    head = (head + 1) % CAPACITY;
    --count;
    return word;
}

void clear() { head = count = 0; }

void reset() { clear(); }

}  // namespace host::keyboard
