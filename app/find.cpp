// The matcher. Most words have a character that prose seldom holds (a q, a k, a
// digit): the search then runs memchr over the line for each byte that folds to it,
// and compares the word only where one stands. A word of common letters alone falls
// back on Horspool's search over folded bytes: the byte under the pattern's last cell
// decides how far to jump, by a table indexed by the raw byte, already folded.
#include "app/find.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "util/strings.h"

namespace app {
namespace {

uint8_t fold(uint8_t ch) { return static_cast<uint8_t>(util::UPCASE(static_cast<char>(ch))); }

// The fold of every byte, looked up once instead of called in the loop.
struct FoldTable {
    std::array<uint8_t, 256> to{};
    FoldTable() {
        for (int ch = 0; ch < 256; ++ch) to[ch] = fold(static_cast<uint8_t>(ch));
    }
};
const FoldTable FOLD;

// The capitals and the blank from the most common in English prose to the least;
// anything else (digits, signs, accented letters) counts as rarer than them all.
constexpr std::string_view BY_COMMONNESS = " ETAOINSHRDLCUMWFGYPBVKJXQZ";
// A word whose rarest character is commoner than C is searched the other way.
constexpr size_t COMMONEST_RARE = BY_COMMONNESS.find('C');

size_t commonness(uint8_t folded) {
    const size_t rank = BY_COMMONNESS.find(static_cast<char>(folded));
    return rank == std::string_view::npos ? 0 : BY_COMMONNESS.size() - rank;
}

void chooseRareCharacter(FINDPATTERN& pattern) {
    size_t best = 0;
    for (size_t i = 1; i < pattern.length; ++i) {
        if (commonness(pattern.folded[i]) < commonness(pattern.folded[best])) best = i;
    }
    if (BY_COMMONNESS.size() - commonness(pattern.folded[best]) < COMMONEST_RARE) return;
    uint8_t count = 0;
    for (int ch = 0; ch < 256; ++ch) {
        if (FOLD.to[ch] != pattern.folded[best]) continue;
        if (count == pattern.rareBytes.size()) return;  // too many forms to look for
        pattern.rareBytes[count++] = static_cast<uint8_t>(ch);
    }
    pattern.rareAt = static_cast<uint8_t>(best);
    pattern.rareCount = count;
}

bool matchesAt(const FINDPATTERN& pattern, const uint8_t* bytes) {
    for (size_t i = 0; i < pattern.length; ++i) {
        if (FOLD.to[bytes[i]] != pattern.folded[i]) return false;
    }
    return true;
}

size_t findHorspool(const FINDPATTERN& pattern, std::string_view text) {
    const size_t m = pattern.length;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const uint8_t last = pattern.folded[m - 1];
    const size_t end = text.size() - m;
    for (size_t at = 0; at <= end;) {
        const uint8_t probe = bytes[at + m - 1];
        if (FOLD.to[probe] == last) {
            size_t i = 0;
            while (i + 1 < m && FOLD.to[bytes[at + i]] == pattern.folded[i]) ++i;
            if (i + 1 >= m) return at;
        }
        at += pattern.skip[probe];
    }
    return NOTFOUND;
}

// Each form's next place is found once and kept until the search passes it, so every
// form's memchr runs over the line at most once.
size_t findByRareCharacter(const FINDPATTERN& pattern, std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t first = pattern.rareAt, limit = text.size() - pattern.length + pattern.rareAt + 1;
    auto nextOf = [&](uint8_t form, size_t from) -> size_t {
        const void* found = from < limit ? std::memchr(bytes + from, form, limit - from) : nullptr;
        return found != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes) : limit;
    };
    std::array<size_t, 4> next{};
    for (size_t f = 0; f < pattern.rareCount; ++f) next[f] = nextOf(pattern.rareBytes[f], first);
    for (;;) {
        const size_t at = *std::min_element(next.begin(), next.begin() + pattern.rareCount);
        if (at >= limit) return NOTFOUND;
        if (matchesAt(pattern, bytes + at - first)) return at - first;
        for (size_t f = 0; f < pattern.rareCount; ++f) {
            if (next[f] == at) next[f] = nextOf(pattern.rareBytes[f], at + 1);
        }
    }
}

}  // namespace

FINDPATTERN MAKEFINDPATTERN(std::string_view word) {
    FINDPATTERN pattern;
    word = word.substr(0, pattern.folded.size());
    pattern.length = static_cast<uint8_t>(word.size());
    for (size_t i = 0; i < word.size(); ++i) pattern.folded[i] = FOLD.to[static_cast<uint8_t>(word[i])];
    // By folded value first: every byte that folds to a letter of the word shares its jump.
    std::array<uint8_t, 256> byFolded;
    byFolded.fill(pattern.length);
    for (size_t i = 0; i + 1 < word.size(); ++i) byFolded[pattern.folded[i]] = static_cast<uint8_t>(word.size() - 1 - i);
    for (int ch = 0; ch < 256; ++ch) pattern.skip[ch] = byFolded[FOLD.to[ch]];
    if (pattern.length > 0) chooseRareCharacter(pattern);
    return pattern;
}

size_t FINDIN(const FINDPATTERN& pattern, std::string_view text) {
    if (pattern.length == 0 || text.size() < pattern.length) return NOTFOUND;
    return pattern.rareCount > 0 ? findByRareCharacter(pattern, text) : findHorspool(pattern, text);
}

}  // namespace app
