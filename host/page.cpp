/*
 * Keeps a copy of one listener and forwards places and popups to whichever of its callbacks is
 * set.
 */
#include "host/page.h"

namespace host::page {
namespace {

Listener listener;

}  // namespace

void setListener(const Listener& given) { listener = given; }

void tellPlace(const Place& place) {
    if (listener.place != nullptr) listener.place(place);
}

void tellPopup(int left, int top, int right, int bottom) {
    if (listener.popup != nullptr) listener.popup(left, top, right, bottom);
}

}  // namespace host::page
