#pragma once
// Short-string operations: number to text, filling, centring, trimming, case folding
// and case-blind comparison. Results hold at most 255 characters.
#include <cstdint>
#include <string>
#include <string_view>

namespace util {

enum COMPARETYPE : uint8_t { LESS = 0, EQUAL = 1, GREATER = 2 };

std::string LONG2STR(int32_t value);
std::string CHARSTR(char ch, uint8_t length);
std::string PADCH(std::string_view text, char fill, uint8_t length);
std::string PAD(std::string_view text, uint8_t length);
std::string TRIMLEAD(std::string_view text);
std::string TRIM(std::string_view text);
std::string CENTERCH(std::string_view text, char fill, uint8_t width);
std::string CENTER(std::string_view text, uint8_t width);
char UPCASE(char ch);
COMPARETYPE COMPUCSTRING(std::string_view first, std::string_view second);

}  // namespace util
