#pragma once
// Key sequences to pick commands: a packed key array of entries (length byte, key
// bytes, command byte) ended by a length of 0, matched key by key.
#include <cstdint>

namespace pick {

enum PKTYPE : uint8_t {
    PKSNONE = 0, PKSALPHA = 1, PKSUP = 2, PKSDOWN = 3, PKSPGUP = 4, PKSPGDN = 5,
    PKSLEFT = 6, PKSRIGHT = 7, PKSEXIT = 8, PKSSELECT = 9, PKSHELP = 10, PKSHOME = 11,
    PKSEND = 12, PKSPROBE = 13, PKSUSER0 = 14, PKSUSER1 = 15, PKSUSER2 = 16, PKSUSER3 = 17,
};

constexpr uint8_t NOCMD = 0;
constexpr uint8_t ALPHACMD = 1;
constexpr int MAXKEYS = 300;
constexpr int KEYLENGTH = 6;
constexpr int PICKKEYMAX = 111;

enum MATCHTYPE : uint8_t { NOMATCH = 0, PARTMATCH = 1, FULLMATCH = 2 };

using PACKEDKEYARRAY = uint8_t[MAXKEYS + 1];
using KEYFUNC = uint16_t (*)();

extern const uint8_t PICKKEYSET[PICKKEYMAX + 1];

uint8_t GETCOMMAND(const uint8_t* keys, KEYFUNC keyFunction, uint16_t& keyWord);

}  // namespace pick
