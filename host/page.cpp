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
