#pragma once
// The opening screen: the title band, a picture of a personal computer drawn in text
// cells, the two credit boxes and a prompt; it waits for a key or a mouse button.
#include <array>
#include <cstdint>

namespace app {

// The picture: 14 rows of 39 cells, row by row, drawn at rows 7 to 20, columns 21 to 59.
constexpr int PICTUREROWS = 14;
constexpr int PICTURECOLUMNS = 39;
constexpr int PICTURECELLS = PICTUREROWS * PICTURECOLUMNS;
constexpr int PICTURETOP = 7;
constexpr int PICTURELEFT = 21;

extern const std::array<uint8_t, PICTURECELLS> PICTURECHARS;  // code page 437
extern const std::array<uint8_t, PICTURECELLS> PICTUREATTRS;

extern const char* const PROGRAMMERNAME;
extern const char* const EDITORNAME;

// Returns as soon as a key is waiting or a mouse button is down; the key stays waiting.
void OPENINGSCREEN();

}  // namespace app
