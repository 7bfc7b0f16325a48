#pragma once
// Finding a word in a line, case-blind over code page 437: both sides fold by the
// upper-case table of the text utilities, so "é" finds "É" and "e" finds "ê" as the
// menus' own search would see them. Every byte value is an ordinary character.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace app {

constexpr size_t NOTFOUND = static_cast<size_t>(-1);

// A word made ready for searching: folded, with a table of how far the search may
// jump on each byte (Horspool's rule over folded bytes), and its rarest character in
// prose with every byte that folds to it, which the search looks for first.
struct FINDPATTERN {
    uint8_t length = 0;  // 0: the empty word, which is found nowhere
    std::array<uint8_t, 255> folded{};
    std::array<uint8_t, 256> skip{};
    uint8_t rareAt = 0;     // the rare character's offset in the word
    uint8_t rareCount = 0;  // 0: no character rare enough; the search jumps by `skip`
    std::array<uint8_t, 4> rareBytes{};
};

// The word cut to 255 characters.
FINDPATTERN MAKEFINDPATTERN(std::string_view word);
// The offset of the first match in `text`, or NOTFOUND. A match lies wholly inside
// `text`: callers pass one line at a time, so no match ever crosses a line end.
size_t FINDIN(const FINDPATTERN& pattern, std::string_view text);

}  // namespace app
