/*
 * Builds new strings from views and leaves the caller's text untouched. Text arguments are first
 * cut to 255 characters, and since widths are single bytes, padding cannot push a result past that
 * limit. PAD and CENTER are their fill-character forms with a space, and TRIM finishes through
 * TRIMLEAD. Case folding reads a table built at compile time, which the comparison also uses.
 */
#include "util/strings.h"

#include <array>

#include "util/short_string.h"

namespace util {
namespace {

// Arguments are strings of capacity 255: anything longer arrives cut.
std::string_view arg255(std::string_view text) { return text.substr(0, MAX_STRING); }

// The cast matters where char is signed: accented bytes would be negative there and count as
// blanks.
bool isBlankOrControl(char ch) { return static_cast<uint8_t>(ch) <= 32; }

// Code page 437 from 0x81 to 0xA7: accented letters with an upper-case form in the
// code page keep their accent, the rest fold to the plain capital.
constexpr uint8_t ACCENTED_UPPER[] = {
    0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49,  // 81..8D
    0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59, 0x99, 0x9A,  // 8E..9A
    0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5, 0x41, 0x4F,  // 9B..A7
};
static_assert(sizeof ACCENTED_UPPER == 0xA7 - 0x81 + 1);

constexpr std::array<uint8_t, 256> makeUpperTable() {
    std::array<uint8_t, 256> table{};
    for (int code = 0; code < 256; ++code) table[code] = static_cast<uint8_t>(code);
    for (int code = 'a'; code <= 'z'; ++code) table[code] = static_cast<uint8_t>(code - 'a' + 'A');
    // Entries are found by offset, so their order matters: 0x87 reads entry 6 and becomes 0x80.
    // Codes outside this range and a..z keep the identity value set first.
    for (int code = 0x81; code <= 0xA7; ++code) table[code] = ACCENTED_UPPER[code - 0x81];
    return table;
}
constexpr std::array<uint8_t, 256> UPPER = makeUpperTable();

}  // namespace

std::string LONG2STR(int32_t value) { return std::to_string(value); }

std::string CHARSTR(char ch, uint8_t length) { return std::string(length, ch); }

std::string PADCH(std::string_view text, char fill, uint8_t length) {
    std::string result(arg255(text));
    // The test also keeps the unsigned subtraction from wrapping when the text is already longer
    // than the length.
    if (result.size() < length) result.append(length - result.size(), fill);
    return result;
}

std::string PAD(std::string_view text, uint8_t length) { return PADCH(text, ' ', length); }

std::string TRIMLEAD(std::string_view text) {
    text = arg255(text);
    size_t first = 0;
    while (first < text.size() && isBlankOrControl(text[first])) ++first;
    return std::string(text.substr(first));
}

std::string TRIM(std::string_view text) {
    text = arg255(text);
    size_t end = text.size();
    while (end > 0 && isBlankOrControl(text[end - 1])) --end;
    return TRIMLEAD(text.substr(0, end));
}

std::string CENTERCH(std::string_view text, char fill, uint8_t width) {
    text = arg255(text);
    // Text at or over the width comes back whole, not cut to the width.
    if (text.size() >= width) return std::string(text);
    // An odd spare column goes to the right: 3 characters in width 8 get 2 fills before and 3
    // after.
    const size_t left = (width - text.size()) / 2;
    std::string result(left, fill);
    result += text;
    result.append(width - result.size(), fill);
    return result;
}

std::string CENTER(std::string_view text, uint8_t width) { return CENTERCH(text, ' ', width); }

char UPCASE(char ch) { return static_cast<char>(UPPER[static_cast<uint8_t>(ch)]); }

COMPARETYPE COMPUCSTRING(std::string_view first, std::string_view second) {
    first = arg255(first);
    second = arg255(second);
    const size_t shorter = std::min(first.size(), second.size());
    for (size_t i = 0; i < shorter; ++i) {
        const uint8_t a = static_cast<uint8_t>(UPCASE(first[i]));
        const uint8_t b = static_cast<uint8_t>(UPCASE(second[i]));
        if (a != b) return a > b ? GREATER : LESS;
    }
    // The shared part matched, so length decides: "AB" against "abc" is LESS.
    if (first.size() == second.size()) return EQUAL;
    return first.size() < second.size() ? LESS : GREATER;
}

}  // namespace util
