#pragma once
// The pick-list layer as at power-on, before the program starts it.
namespace pick {

// Every module of the layer (settings, working state, search) back to its initial values.
void resetPicks();

}  // namespace pick
