#pragma once
// Code page 437: the glyph of every byte, and the byte of a Unicode character.
#include <cstdint>
#include <string>

namespace host::cp437 {

// The glyph drawn for a cell holding this byte. 0x00 and 0xFF draw as a blank.
char32_t glyph(uint8_t byte);

// A character of the Basic Multilingual Plane (every glyph is one) as UTF-8.
void appendUtf8(std::string& out, char32_t c);

// The glyph as UTF-8, or as a plain ASCII shape when `ascii` is set (for terminals
// whose locale is not UTF-8).
std::string utf8(uint8_t byte, bool ascii = false);

// The byte whose glyph is `c`, or -1 when code page 437 has no such glyph.
int fromUnicode(char32_t c);

}  // namespace host::cp437
