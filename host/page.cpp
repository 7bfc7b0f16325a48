/*
 * Passes what the reader reports on to one registered set of callbacks, dropping it where a
 * callback is null, and holds one place until it is taken.
 */
#include "host/page.h"

#include <utility>

namespace host::page {
namespace {

Listener listener;
Place coming;

}  // namespace

void setListener(const Listener& given) { listener = given; }

void setComingPlace(const Place& place) { coming = place; }

// Taking leaves a default Place behind, so a second call gets issue 0.
Place takeComingPlace() { return std::exchange(coming, Place{}); }

void tellPlace(const Place& place) {
    if (listener.place != nullptr) listener.place(place);
}

void tellScreen(const Screen& screen) {
    if (listener.screen != nullptr) listener.screen(screen);
}

void tellBar(const Bar& bar) {
    if (listener.bar != nullptr) listener.bar(bar);
}

void say(Said what, const std::string& text) {
    if (listener.say != nullptr) listener.say(what, text);
}

}  // namespace host::page
