/*
 * Builds a character to scan code table at compile time and composes key words from it, where a
 * table entry of 0 means no key types the character.
 */
#include "host/keymap.h"

#include <array>
#include <cctype>

namespace host::keymap {
namespace {

// Scan codes by ASCII character, both the plain and the shifted character of a key.
constexpr std::array<uint8_t, 128> SCAN = [] {
    std::array<uint8_t, 128> t{};
    // Pairs both strings by position, so they must be equally long, with keys in scan code order
    // from first.
    auto keys = [&t](const char* plain, const char* shifted, uint8_t first) {
        for (int i = 0; plain[i] != 0; ++i) {
            t[static_cast<uint8_t>(plain[i])] = static_cast<uint8_t>(first + i);
            t[static_cast<uint8_t>(shifted[i])] = static_cast<uint8_t>(first + i);
        }
    };
    keys("1234567890-=", "!@#$%^&*()_+", 0x02);
    keys("qwertyuiop[]", "QWERTYUIOP{}", 0x10);
    keys("asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E);
    keys("\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B);
    t[' '] = 0x39;
    t['\r'] = 0x1C;
    t['\t'] = 0x0F;
    t[0x1B] = 0x01;
    t[0x08] = 0x0E;
    return t;
}();

}  // namespace

uint8_t scanCode(uint8_t ch) { return ch < 128 ? SCAN[ch] : 0; }

uint16_t forCharacter(uint8_t ch) {
    if (ch >= 0x80) return 0xFFFF;
    // Tested ahead of the Ctrl range, which also holds 8, 9 and 13 and would turn them into
    // Ctrl-H, Ctrl-I and Ctrl-M.
    if (ch == '\r' || ch == '\t' || ch == 0x1B || ch == 0x08) return static_cast<uint16_t>(SCAN[ch] << 8 | ch);
    // Byte 1 looks up 'a' (0x1E) and gives 0x1E01.
    if (ch >= 1 && ch <= 26) return static_cast<uint16_t>(SCAN['a' + ch - 1] << 8 | ch);
    if (SCAN[ch] == 0) return 0xFFFF;
    return static_cast<uint16_t>(SCAN[ch] << 8 | ch);
}

uint16_t forAlt(uint8_t ch) {
    if (ch >= 0x80 || !std::isalnum(ch)) return 0xFFFF;
    const uint8_t lower = static_cast<uint8_t>(std::tolower(ch));
    if (std::isdigit(lower)) return static_cast<uint16_t>((SCAN[lower] + 0x76) << 8);  // Alt-1 is 0x7800
    return static_cast<uint16_t>(SCAN[lower] << 8);
}

}  // namespace host::keymap
