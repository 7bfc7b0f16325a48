#pragma once
// The character a pick list keeps of the key word that gave its last command.
#include <cstdint>

namespace pick {

// The character byte, or for a key without one its scan code with bit 7 set, so
// that Up (0x4800) reads as 0xC8 and never as a character that could be searched for.
char keyCharacter(uint16_t keyWord);

}  // namespace pick
