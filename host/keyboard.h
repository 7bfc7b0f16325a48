#pragma once
// The keyboard buffer of a PC: key words waiting to be read, in arrival order.
// Bounded like the BIOS buffer; a key that finds it full is lost.
//
// A paste takes one place in it, in order with the keys. It is typed only where text
// is typed (while pastes are accepted); anywhere else the next key taken passes over
// it, and it is gone as a whole.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace host::keyboard {

constexpr int CAPACITY = 15;
constexpr size_t PASTE_CAPACITY = 255;  // characters of one paste; the rest is cut

bool push(uint16_t word);  // false when the buffer is full
// A paste's text (code page 437 characters); false when the buffer is full or a paste
// waits already.
bool pushPaste(std::string_view text);
void acceptPastes(bool accept);
bool waiting();            // a key word is waiting; takes nothing
bool full();
uint16_t peek();           // the next key word, left in the buffer (0xFFFF when none)
uint16_t take();           // removes and returns the next key word (0xFFFF when none)
void clear();
void reset();

}  // namespace host::keyboard
