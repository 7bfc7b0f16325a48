#pragma once
// What the reader tells the page around its screen, beside the cells: where the user
// is (for the address, the title and Back), and what a screen reader should hear and
// read: each screen's name and where its text lies, the entry under a list's bar, the
// viewer's top line, a message, a search's count. Texts are code page 437, as on the
// screen. Only the browser listens; elsewhere the calls cost a test of a null pointer.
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

// Cells of the screen, 1-based and inclusive; all 0 for none.
struct Area {
    uint8_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Area&, const Area&) = default;
};

// A screen has come: its name, and the lines of text it is read by (the viewer's page).
struct Screen {
    std::string name;
    Area page;
    friend bool operator==(const Screen&, const Screen&) = default;
};

// The bar of the list on the screen: where the list's entries are, the bar's row, the
// entry under it, its number and how many entries there are.
struct Bar {
    Area list;
    uint8_t row = 0;
    uint16_t item = 0, count = 0;
    std::string entry;
    friend bool operator==(const Bar&, const Bar&) = default;
};

// What else is said, as it comes.
enum class Said : uint8_t { TOPLINE = 1, MESSAGE = 2, COUNT = 3 };

struct Listener {
    void (*place)(const Place& place) = nullptr;
    void (*screen)(const Screen& screen) = nullptr;
    void (*bar)(const Bar& bar) = nullptr;
    void (*say)(Said what, const std::string& text) = nullptr;
};

void setListener(const Listener& listener);

// Where the page's Forward is going on to: an article menu about to open for that
// issue puts its bar on the article holding that line, the one the user read there.
// Taken by the next article menu, whichever issue it is for.
void setComingPlace(const Place& place);
Place takeComingPlace();
void tellPlace(const Place& place);
void tellScreen(const Screen& screen);
void tellBar(const Bar& bar);
void say(Said what, const std::string& text);

}  // namespace host::page
