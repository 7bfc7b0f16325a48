// The matcher. Horspool's search with every comparison made on folded bytes: the
// byte under the pattern's last cell decides how far to jump, and the jump table is
// indexed by the raw byte, already folded, so the inner loop is one lookup a step.
#include "app/find.h"

#include <algorithm>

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
    return pattern;
}

size_t FINDIN(const FINDPATTERN& pattern, std::string_view text) {
    const size_t m = pattern.length;
    if (m == 0 || text.size() < m) return NOTFOUND;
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

}  // namespace app
