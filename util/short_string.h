#pragma once
// Strings of code page 437 bytes with a declared capacity, stored as a length byte and
// the characters: assigning keeps the first N characters. Values in flight are
// std::string; these are for tables whose layout and size are fixed.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace util {

constexpr size_t MAX_STRING = 255;

template <size_t N>
struct ShortString {
    static_assert(N >= 1 && N <= 255);
    uint8_t length = 0;
    char chars[N] = {};

    ShortString& operator=(std::string_view text) {
        length = static_cast<uint8_t>(std::min(text.size(), N));
        std::memcpy(chars, text.data(), length);
        return *this;
    }
    std::string_view view() const { return {chars, length}; }
    std::string str() const { return std::string(view()); }
};

static_assert(sizeof(ShortString<58>) == 59 && sizeof(ShortString<30>) == 31);

// Joining keeps at most 255 characters.
inline std::string cut255(std::string text) {
    if (text.size() > MAX_STRING) text.resize(MAX_STRING);
    return text;
}

}  // namespace util
