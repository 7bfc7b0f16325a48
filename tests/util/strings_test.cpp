// The short-string functions, each as a table of argument and result.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "util/strings.h"

namespace {

using util::COMPARETYPE;

// A shorthand for tables and limits; the explicit count also allows characters that would end a C
// string.
std::string repeat(size_t count, char ch) { return std::string(count, ch); }

// The smallest value matters because its positive counterpart does not fit in 32 bits, so negating
// it first would overflow.
TEST(Long2Str, DecimalWithoutBlanksOrLeadingZeros) {
    const struct { int32_t value; const char* text; } cases[] = {
        {0, "0"}, {5, "5"}, {22, "22"}, {10000, "10000"}, {-1, "-1"}, {-307, "-307"},
        {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(util::LONG2STR(c.value), c.text) << c.value;
}

TEST(CharStr, RepeatsTheCharacter) {
    EXPECT_EQ(util::CHARSTR('x', 0), "");
    EXPECT_EQ(util::CHARSTR('-', 3), "---");
    // 255 is the longest a short string can be.
    EXPECT_EQ(util::CHARSTR('\xB0', 255), repeat(255, '\xB0'));
}

// The length is a minimum: 80 characters padded to 76 stay 80, and a length of 0 changes nothing.
// A zero byte works as fill like any other character.
TEST(PadCh, FillsUpToTheLengthAndNeverShortens) {
    const std::string eighty = repeat(80, 'a');
    const struct { std::string text; char fill; uint8_t length; std::string expected; } cases[] = {
        {"abc", '.', 5, "abc.."},
        {"", '*', 3, "***"},
        {"abc", '.', 3, "abc"},
        {"abc", '.', 0, "abc"},
        {eighty, ' ', 76, eighty},
        {"x", '\0', 3, std::string("x\0\0", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util::PADCH(c.text, c.fill, c.length), c.expected) << c.text << " to " << int(c.length);
    }
    // PAD is the same operation with a blank as fill.
    EXPECT_EQ(util::PAD("ab", 4), "ab  ");
}

TEST(Trim, DropsBlanksAndControlCharactersAtBothEnds) {
    // Literals such as "\xFF" "a" are split because a hex escape runs on through further hex
    // digits and would swallow the a.
    const struct { std::string text; std::string trimmed, leadTrimmed; } cases[] = {
        {"", "", ""},
        {" \t \t  ", "", ""},
        {"  a b  ", "a b", "a b  "},
        {"\x01\x1F\r\nword\x7F", "word\x7F", "word\x7F"},  // 127 is above 32: kept
        {"!x!", "!x!", "!x!"},                          // 33 is the first kept code
        {"\xFF" "a\xFF", "\xFF" "a\xFF", "\xFF" "a\xFF"},   // high codes are characters, not blanks
        {"\t in side \t", "in side", "in side \t"},
    };
    for (const auto& c : cases) {
        // TRIM works on both ends, TRIMLEAD only on the front; inner blanks stay in either case.
        EXPECT_EQ(util::TRIM(c.text), c.trimmed) << '"' << c.text << '"';
        EXPECT_EQ(util::TRIMLEAD(c.text), c.leadTrimmed) << '"' << c.text << '"';
    }
}

TEST(Center, ExtraFillGoesRightAndLongTextIsKept) {
    const std::string ninety = repeat(90, 'n');
    // Two letters in a width of 5 leave three fills, one to the left and two to the right. With a
    // single spare place, as for "abc" in 4, the left side gets none.
    const struct { std::string text; char fill; uint8_t width; std::string expected; } cases[] = {
        {"ab", ' ', 5, " ab  "},
        {"abc", ' ', 7, "  abc  "},
        {"abc", '*', 4, "abc*"},
        {"", '-', 3, "---"},
        {"abc", ' ', 3, "abc"},
        {ninety, ' ', 80, ninety},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util::CENTERCH(c.text, c.fill, c.width), c.expected) << c.text << " in " << int(c.width);
    }
    // Eleven characters in 15 leave four blanks, two on each side.
    EXPECT_EQ(util::CENTER("Quillory #5", 15), "  Quillory #5  ");
}

TEST(ShortStringArguments, AnArgumentLongerThan255ArrivesCut) {
    const std::string long300 = repeat(300, 'q');
    // The cut comes from passing the argument, not from the length: 10 is below the text's size
    // and shortens nothing.
    EXPECT_EQ(util::PAD(long300, 10), repeat(255, 'q'));
    EXPECT_EQ(util::CENTER(long300, 255), repeat(255, 'q'));
    // The blanks sit behind character 260, so they are lost in the cut.
    EXPECT_EQ(util::TRIM(repeat(260, 'q') + "  "), repeat(255, 'q'));
}

// The case-folding table of code page 437, as a person writes it down: the letters,
// and the accented letters with where each one goes.
std::map<int, int> expectedFolds() {
    std::map<int, int> folds;
    // Lower and upper case letters lie 32 codes apart.
    for (int c = 'a'; c <= 'z'; ++c) folds[c] = c - 32;
    // Pairs of a code and its fold. Several codes may share one target, so folding cannot be
    // undone.
    const int accented[][2] = {
        {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41}, {0x86, 0x8F},
        {0x87, 0x80}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49}, {0x8C, 0x49},
        {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F}, {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55},
        {0x97, 0x55}, {0x98, 0x59}, {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55},
        {0xA4, 0xA5}, {0xA6, 0x41}, {0xA7, 0x4F},
    };
    for (const auto& pair : accented) folds[pair[0]] = pair[1];
    return folds;
}

TEST(Upcase, EveryCodeFoldsByTheCodePageTable) {
    const std::map<int, int> folds = expectedFolds();
    for (int code = 0; code < 256; ++code) {
        const auto found = folds.find(code);
        // A code missing from the table is expected to stay as it is, which also tests that
        // nothing else is folded.
        const int expected = found == folds.end() ? code : found->second;
        // The cast back to unsigned is needed where char is signed; code 0x80 would otherwise
        // compare as -128.
        EXPECT_EQ(static_cast<uint8_t>(util::UPCASE(static_cast<char>(code))), expected)
            << "code 0x" << std::hex << code;
    }
}

// Both sides are folded and compared code by code, and length decides only when one is a prefix of
// the other. "ab" matches the first two letters of "ABC" and is less for being shorter, while "b"
// is greater at its first letter.
TEST(CompUcString, CaseBlindWithTheShorterPrefixLess) {
    const struct { std::string first, second; COMPARETYPE expected; } cases[] = {
        {"abc", "ABC", util::EQUAL},
        {"ab", "ABC", util::LESS},
        {"b", "ABC", util::GREATER},    // the first differing character decides before the length
        {"ABC", "ab", util::GREATER},
        {"", "", util::EQUAL},
        {"", "a", util::LESS},
        {"abd", "ABC", util::GREATER},
        {"abc", "abd", util::LESS},
        {"[", "a", util::GREATER},      // 5B against the folded 41, not against 61
        {"\x80", "z", util::GREATER},   // codes compare unsigned
        {"\x84" "rger", "\x8E" "RGER", util::EQUAL},  // a-diaeresis keeps its accent
        {"\x83", "A", util::EQUAL},                    // a-circumflex folds to plain A
        {"\x84", "A", util::GREATER},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util::COMPUCSTRING(c.first, c.second), c.expected) << c.first << " vs " << c.second;
    }
}

}  // namespace
