#pragma once
// Building expected screen rows: a piece (a glyph, an attribute's hex) `count` times.
#include <string>
#include <string_view>

inline std::string rep(int count, std::string_view piece) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

inline std::string blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }
