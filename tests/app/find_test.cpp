// The matcher: case-blind over code page 437 by the text utilities' upper-case table,
// every byte an ordinary character, a match always wholly inside the text given.
#include "app/find.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "util/strings.h"

namespace {

using app::FINDIN;
using app::MAKEFINDPATTERN;
using app::NOTFOUND;

size_t find(const std::string& word, const std::string& text) { return FINDIN(MAKEFINDPATTERN(word), text); }

// The plain definition the matcher must agree with.
size_t naive(const std::string& word, const std::string& text) {
    if (word.empty() || word.size() > text.size()) return NOTFOUND;
    for (size_t at = 0; at + word.size() <= text.size(); ++at) {
        size_t i = 0;
        while (i < word.size() && util::UPCASE(text[at + i]) == util::UPCASE(word[i])) ++i;
        if (i == word.size()) return at;
    }
    return NOTFOUND;
}

TEST(Matcher, Cases) {
    const std::string longLine = std::string(252, 'x') + "End";
    const struct {
        const char* what;
        std::string word, text;
        size_t expected;
    } cases[] = {
        {"plain", "modem", "a fast modem", 7},
        {"case-blind both ways", "MoDeM", "the MODEM and the modem", 4},
        {"first of several", "ab", "xxabab", 2},
        {"at the start", "the", "the end", 0},
        {"the whole text", "end", "END", 0},
        {"at the end of a 255-character line", "end", longLine, 252},
        {"one short of the end", "ends", longLine, NOTFOUND},
        {"a prefix that repeats", "aab", "aaab", 1},
        {"overlapping tries", "nano", "banananobano", 4},
        {"longer than the text", "modems", "modem", NOTFOUND},
        {"the empty word is found nowhere", "", "anything", NOTFOUND},
        {"in the empty text", "a", "", NOTFOUND},
        {"blanks are characters", "  x", " x  x", 2},
        // Code page 437 above 127: accented letters with a capital keep their accent...
        {"\x82 finds \x90 (e acute, E acute)", "\x82", "caf\x90", 3},
        {"\x84 finds \x8E (a and A diaeresis)", "\x84", "\x8E", 0},
        {"\x87 finds \x80 (c and C cedilla)", "gar\x87on", "GAR\x80ON", 0},
        {"\x81 finds \x9A (u and U diaeresis)", "\x9A", "\x81", 0},
        // ... and those without one fold to the plain capital.
        {"e finds \x88 (e circumflex)", "fete", "f\x88te", 0},
        {"\x88 finds E", "\x88", "E", 0},
        {"a does not find \x84 (it folds to \x8E)", "a", "\x84", NOTFOUND},
        {"\x91 finds \x92 (ae and AE)", "\x91", "\x92", 0},
        {"\xA4 finds \xA5 (n and N tilde)", "espa\xA4" "a", "ESPA\xA5" "A", 0},
        // Codes the table leaves alone stay themselves.
        {"{ is not [", "{", "[", NOTFOUND},
        {"\xE1 is only itself", "\xE1", "\xE1", 0},
        {"\xE1 is not B", "\xE1", "b", NOTFOUND},
        // Control bytes and NUL are characters like any other.
        {"a tab", "a\tb", "xa\tb", 1},
        {"a line feed inside a line", "a\nb", "a\nb", 0},
        {"NUL", std::string("\0z", 2), std::string("a\0z", 3), 1},
        {"Ctrl-Z", "\x1A", "ab\x1A", 2},
        {"byte 255", "\xFF\xFF", "\xFE\xFF\xFF", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find(c.word, c.text), c.expected) << c.what;
        EXPECT_EQ(naive(c.word, c.text), c.expected) << c.what << " (the definition)";
    }
}

TEST(Matcher, EveryByteFindsItselfAndWhatItFoldsWith) {
    for (int word = 0; word < 256; ++word) {
        for (int text = 0; text < 256; ++text) {
            // After a byte that folds apart from the word, so only the second can match.
            const char before = util::UPCASE(char(word)) == '#' ? '%' : '#';
            const std::string w(1, char(word)), t = std::string(1, before) + char(text);
            const bool same = util::UPCASE(char(word)) == util::UPCASE(char(text));
            ASSERT_EQ(find(w, t), same ? 1u : NOTFOUND) << "word " << word << ", text " << text;
        }
    }
}

// Neither way of searching may pass over a match: random texts over small alphabets
// of letters that fold together, checked against the plain definition. The first has
// letters rare in prose (searched by memchr on each of their forms), the second only
// common ones (Horspool's jumps), the third both.
TEST(Matcher, AgreesWithThePlainDefinition) {
    std::mt19937 random(15);
    for (const std::string alphabet : {"aAb\x84\x8E\x83 ", "eE\x88tT ", "qQkKeE\x88 "}) {
        auto pick = [&](size_t length) {
            std::string text;
            for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
            return text;
        };
        for (int round = 0; round < 20000; ++round) {
            const std::string word = pick(1 + random() % 5), text = pick(random() % 40);
            ASSERT_EQ(find(word, text), naive(word, text)) << "word '" << word << "' in '" << text << "'";
        }
    }
}

TEST(Matcher, AWordIsCutAt255Characters) {
    const std::string word(300, 'q');
    EXPECT_EQ(MAKEFINDPATTERN(word).length, 255);
    EXPECT_EQ(find(word, std::string(255, 'Q')), 0u);
}

}  // namespace
