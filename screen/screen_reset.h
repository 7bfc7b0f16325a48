#pragma once
// The screen layer as at power-on, before the program starts it.
namespace screen {

// Every module of the layer (display facts, popups, windows) back to its initial
// values; the saved blocks are the heap's, which is reset with the machine.
void resetScreen();

}  // namespace screen
