/*
 * Chains three resets that assign globals only and free no heap block.
 */
#include "screen/screen_reset.h"

#include "screen/popups.h"
#include "screen/text.h"
#include "screen/windows.h"

namespace screen {

void resetScreen() {
    resetTextScreen();
    resetPopups();
    resetWindows();
}

}  // namespace screen
