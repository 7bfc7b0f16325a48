#include "host/keyboard.h"

#include <algorithm>
#include <array>

#include "host/keymap.h"

namespace host::keyboard {
namespace {

// Where a paste stands among the keys; never handed out.
constexpr uint16_t PASTE_PLACE = 0xE800;
constexpr uint16_t NO_WORD = 0xFFFF;

std::array<uint16_t, CAPACITY> words{};
int head = 0;
int count = 0;

std::array<char, PASTE_CAPACITY> pasted{};
size_t pastedLength = 0;
size_t pastedTaken = 0;  // characters of it already typed
bool pasteWaiting = false;
bool accepting = false;

uint16_t at(int index) { return words[(head + index) % CAPACITY]; }

void dropHead() {
    if (at(0) == PASTE_PLACE) pasteWaiting = false;
    head = (head + 1) % CAPACITY;
    --count;
}

// The key word of the paste's next character: its key where it is ASCII, else the
// character alone, as typed on the keypad.
uint16_t pastedWord() {
    const auto ch = static_cast<uint8_t>(pasted[pastedTaken]);
    const uint16_t word = ch < 0x80 ? keymap::forCharacter(ch) : NO_WORD;
    return word != NO_WORD ? word : ch;
}

// The place of the next key word to hand out, passing over a paste nobody types.
int nextIndex() {
    for (int index = 0; index < count; ++index) {
        if (at(index) != PASTE_PLACE || (accepting && pastedTaken < pastedLength)) return index;
    }
    return -1;
}

}  // namespace

bool push(uint16_t word) {
    if (count == CAPACITY || word == PASTE_PLACE) return false;
    words[(head + count) % CAPACITY] = word;
    ++count;
    return true;
}

bool pushPaste(std::string_view text) {
    if (count == CAPACITY || pasteWaiting || text.empty()) return false;
    pastedLength = std::min(text.size(), PASTE_CAPACITY);
    std::copy_n(text.begin(), pastedLength, pasted.begin());
    pastedTaken = 0;
    pasteWaiting = true;
    words[(head + count) % CAPACITY] = PASTE_PLACE;
    ++count;
    return true;
}

void acceptPastes(bool accept) { accepting = accept; }

bool waiting() { return nextIndex() >= 0; }

bool full() { return count == CAPACITY; }

uint16_t peek() {
    const int index = nextIndex();
    if (index < 0) return NO_WORD;
    return at(index) == PASTE_PLACE ? pastedWord() : at(index);
}

uint16_t take() {
    const int index = nextIndex();
    if (index < 0) return NO_WORD;
    for (int passed = 0; passed < index; ++passed) dropHead();  // pastes nobody typed
    if (at(0) != PASTE_PLACE) {
        const uint16_t word = at(0);
        dropHead();
        return word;
    }
    const uint16_t word = pastedWord();
    if (++pastedTaken == pastedLength) dropHead();
    return word;
}

void clear() {
    head = count = 0;
    pasteWaiting = false;
}

void reset() {
    clear();
    accepting = false;
}

}  // namespace host::keyboard
