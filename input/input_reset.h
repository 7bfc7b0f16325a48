#pragma once
// The input layer as at power-on, before the program starts it.
namespace input {

// Every module of the layer (keys, mouse) back to its initial values.
void resetInput();

}  // namespace input
