#include "host/page.h"

#include <utility>

namespace host::page {
namespace {

Listener listener;
Place coming;

}  // namespace

void setListener(const Listener& given) { listener = given; }

void setComingPlace(const Place& place) { coming = place; }

Place takeComingPlace() { return std::exchange(coming, Place{}); }

void tellPlace(const Place& place) {
    if (listener.place != nullptr) listener.place(place);
}

void tellPopup(int left, int top, int right, int bottom) {
    if (listener.popup != nullptr) listener.popup(left, top, right, bottom);
}

}  // namespace host::page
