#pragma once
// Incremental search and mouse selection for the pick list.
#include <cstdint>
#include <string>

namespace pick {

constexpr uint8_t MAXSEARCHLEN = 16;

extern std::string SSTR;  // the search string, upper case, at most 16 characters

void ENABLEPICKMOUSE();
bool STRINGPICKSEARCH(char ch, uint16_t& item);  // the string search routine

void resetPickSearch();

}  // namespace pick
