/*
 * Resets the keyboard and mouse variables without calling the host.
 */
#include "input/input_reset.h"

#include "input/keyboard.h"
#include "input/mouse.h"

namespace input {

void resetInput() {
    resetKeyboard();
    resetMouse();
}

}  // namespace input
