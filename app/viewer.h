#pragma once
// The article viewer: the loaded issue in a framed, scrolling page of 21 lines.
#include <cstdint>

namespace app {

void DISPLAYPICK();

// The first line a user reaches by scrolling from `first` towards `line` with the
// viewer's own keys, over the TOTALLINES lines loaded.
uint16_t walkedFirstLine(uint16_t first, uint16_t line);

}  // namespace app
