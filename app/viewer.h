#pragma once
// The article viewer: the loaded issue in a framed, scrolling page of 21 lines.
namespace app {

void DISPLAYPICK();

}  // namespace app
