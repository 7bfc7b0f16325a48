#pragma once
// Where the viewer's page lies on the screen: the viewer draws it, and the search
// marks its matches on it and tells when one lies past its right edge.
#include <cstdint>

namespace app {

constexpr uint8_t PAGETOP = 3;     // screen row of the page's first line
constexpr uint16_t PAGEROWS = 21;  // lines on a page
constexpr uint8_t PAGELEFT = 3;    // screen column of a stored line's first character
constexpr uint8_t PAGEWIDTH = 76;  // characters of a stored line the page shows

}  // namespace app
