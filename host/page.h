#pragma once
// What the reader tells the page around its screen, beside the cells: where the user
// is (for the address, the title and Back), and where a popup has opened (so its
// message can be read aloud). Only the browser listens; elsewhere the calls cost a
// test of a null pointer.
#include <cstdint>
#include <string>

namespace host::page {

struct Place {
    uint16_t issue = 0;  // 0: the issue menu
    uint16_t line = 0;   // 0: the issue's article menu; otherwise the page's first line
    std::string title;   // the article read, when it has one
    bool found = false;  // the list of lines the search across the issues found
    friend bool operator==(const Place&, const Place&) = default;
};

struct Listener {
    void (*place)(const Place& place) = nullptr;
    void (*popup)(int left, int top, int right, int bottom) = nullptr;  // 1-based, inclusive
};

void setListener(const Listener& listener);

// Where the page's Forward is going on to: an article menu about to open for that
// issue puts its bar on the article holding that line, the one the user read there.
// Taken by the next article menu, whichever issue it is for.
void setComingPlace(const Place& place);
Place takeComingPlace();
void tellPlace(const Place& place);
void tellPopup(int left, int top, int right, int bottom);

}  // namespace host::page
