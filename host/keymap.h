#pragma once
// Key words as a PC keyboard with a US layout delivers them: scan code in the high
// byte, character in the low byte.
#include <cstdint>

namespace host::keymap {

// The key word of an ASCII character typed plainly (letters, digits, punctuation,
// blank), with Shift where the character needs it, or as Ctrl-letter for 0x01 to
// 0x1A; Enter (0x0D), Tab (0x09), Esc (0x1B) and Backspace (0x08) as their keys.
// 0xFFFF for a byte no key types.
uint16_t forCharacter(uint8_t ch);

// Alt with a letter or digit: its scan code and 0 in the low byte (Alt-A is 0x1E00).
// 0xFFFF for other characters.
uint16_t forAlt(uint8_t ch);

// The scan code of the key that types this ASCII character (0 when none).
uint8_t scanCode(uint8_t ch);

}  // namespace host::keymap
