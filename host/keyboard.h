#pragma once
// The keyboard buffer of a PC: key words waiting to be read, in arrival order.
// Bounded like the BIOS buffer; a key that finds it full is lost.
#include <cstdint>

namespace host::keyboard {

constexpr int CAPACITY = 15;

bool push(uint16_t word);  // false when the buffer is full
bool waiting();            // a key word is waiting; takes nothing
bool full();
uint16_t peek();           // the next key word, left in the buffer (0xFFFF when none)
uint16_t take();           // removes and returns the next key word (0xFFFF when none)
void clear();
void reset();

}  // namespace host::keyboard
