/*
 * Chains the window and search resets; they touch separate state, so either order works.
 */
#include "pick/pick_reset.h"

#include "pick/pick_search.h"
#include "pick/pick_window.h"

namespace pick {

void resetPicks() {
    resetPickWindow();
    resetPickSearch();
}

}  // namespace pick
