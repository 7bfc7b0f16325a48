#pragma once
// Where the viewer's page lies on the screen and along the lines: the viewer
// draws it, and the search marks its matches on it and tells when one lies past its
// right edge.
#include <cstdint>

namespace app {

constexpr uint8_t PAGETOP = 3;     // screen row of the page's first line
constexpr uint16_t PAGEROWS = 21;  // lines on a page
constexpr uint8_t PAGELEFT = 3;    // screen column of a stored line's first character
constexpr uint8_t PAGEWIDTH = 76;  // characters of a stored line the page shows
constexpr uint8_t SIDESTEP = 8;    // characters a sideways move shifts the page by

// Characters of each issue line left of the page: 0, or a multiple of SIDESTEP while the
// issue holds a line longer than the page shows. The stored line's leading blanks stay
// as the page's margin.
extern uint8_t PAGESHIFT;

}  // namespace app
