// The machine in a web browser. The page (web/reader.js) owns the canvas and the
// event queue; this side composes frames and takes the queued events. Waiting is
// a suspension of the whole program (ASYNCIFY): the four imports below that return a
// promise are the only places it can stop, and while it is stopped nothing of ours
// runs until an event or a delay's own timer wakes it.
//
// Invariants: events enter the keyboard buffer and the mouse driver only in pump();
// a key that finds the buffer full stays first in the page's queue, so nothing
// behind it overtakes it.
#include "host/web/web_host.h"

#include <emscripten.h>

#include <cstdint>
#include <string>

#include "host/cp437.h"
#include "host/files.h"
#include "host/keyboard.h"
#include "host/machine.h"
#include "host/mouse.h"
#include "host/page.h"
#include "host/video.h"
#include "host/web/frame.h"

static_assert(sizeof(host::web::Frame) == 4008, "the page reads 4008 bytes of frame");

// The page's hooks are named in quotes: the glue is compiled with closure, which
// renames every property written with a dot.
// clang-format off
EM_JS(int, quillory_peek_event, (int32_t* out), {
    var event = Module["quillory"]["peekEvent"]();
    if (!event) return 0;
    for (var i = 0; i < 4; i++) HEAP32[(out >> 2) + i] = event[i] | 0;
    return 1;
});
EM_JS(void, quillory_drop_event, (), {
    Module["quillory"]["dropEvent"]();
});
EM_JS(void, quillory_draw, (const uint8_t* frame), {
    Module["quillory"]["draw"](HEAPU8.subarray(frame, frame + 4008));
});
// Where the reader is (the list of lines found is a place of its own), for the page
// beside the screen; a page without the hooks ignores them. The names are quoted, as
// every hook's here, so that closure leaves them as the page wrote them.
EM_JS(void, quillory_place, (int issue, int line, const char* title, int found), {
    if (Module["quillory"]["place"]) Module["quillory"]["place"](issue, line, UTF8ToString(title), found !== 0);
});
// What a screen reader should hear and read, for the page's live region and text.
EM_JS(void, quillory_screen, (const char* name, int left, int top, int right, int bottom), {
    if (Module["quillory"]["screen"]) Module["quillory"]["screen"](UTF8ToString(name), [left, top, right, bottom]);
});
EM_JS(void, quillory_bar, (const int32_t* at, const char* entry), {
    var n = at >> 2;
    if (Module["quillory"]["bar"]) {
        Module["quillory"]["bar"]({ "list": [HEAP32[n], HEAP32[n + 1], HEAP32[n + 2], HEAP32[n + 3]], "row": HEAP32[n + 4],
                                    "item": HEAP32[n + 5], "count": HEAP32[n + 6], "entry": UTF8ToString(entry) });
    }
});
EM_JS(void, quillory_say, (const char* what, const char* text), {
    var hook = Module["quillory"][UTF8ToString(what)];
    if (hook) hook(UTF8ToString(text));
});
EM_JS(void, quillory_end, (int code, const char* report), {
    Module["quillory"]["end"](code, UTF8ToString(report));
});
// Resolves at the next event, or after `ms` when it is not negative.
EM_JS(int, quillory_motion_reduced, (), {
    return typeof matchMedia == "function" && matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});
EM_ASYNC_JS(void, quillory_wait_event, (int ms), {
    await Module["quillory"]["waitEvent"](ms);
});
EM_ASYNC_JS(void, quillory_sleep, (int ms), {
    await new Promise(resolve => setTimeout(resolve, ms));
});
EM_ASYNC_JS(void, quillory_stop, (), {
    await new Promise(() => {});
});
// Resolves once the page has fetched the file into the working directory, or learnt
// that it cannot: 0, an HTTP status, or a negative cause (web/loading.js), among them
// Esc or the right button while it lasted, which the page has spent on that.
EM_ASYNC_JS(int, quillory_fetch_entry, (const char* name), {
    return await Module["quillory"]["fetchEntry"](UTF8ToString(name));
});
// clang-format on

namespace host::web {
namespace {

enum : int32_t { EVENT_KEY = 1, EVENT_MOUSE = 2, EVENT_BREAK = 3 };

// While a button is held the reader polls it (an arrow scrolls again at every look),
// so an idle then lasts at most this long instead of until the next event.
constexpr int HELD_BUTTON_WAIT_MS = 10;

enum : int { FETCH_TIMED_OUT = -1, FETCH_NO_CONNECTION = -2, FETCH_GIVEN_UP = -3 };

files::EntryAnswer fetchEntry(const std::string& name) {
    const int answer = quillory_fetch_entry(name.c_str());
    if (answer == 0) return {};
    if (answer == FETCH_GIVEN_UP) return {"", true};
    if (answer == FETCH_TIMED_OUT) return {"the request timed out"};
    if (answer == FETCH_NO_CONNECTION) return {"no connection to the server"};
    return {"the server answered HTTP " + std::to_string(answer)};
}

bool buttonHeld() {
    int x = 0, y = 0;
    uint16_t buttons = 0;
    mouse::state(x, y, buttons);
    return buttons != 0 || mouse::reportsPending();
}

class WebBackend final : public Backend {
public:
    uint64_t nowMs() override { return static_cast<uint64_t>(emscripten_get_now()); }

    void sleepMs(uint32_t ms) override {
        if (ms > 0) quillory_sleep(static_cast<int>(ms));
    }

    void present() override {
        compose(next_);
        if (drawn_ && next_ == shown_) return;
        shown_ = next_;
        drawn_ = true;
        quillory_draw(shown_.bytes.data());
    }

    void pump() override {
        int32_t event[4];
        while (quillory_peek_event(event) != 0) {
            if (event[0] == EVENT_KEY) {
                if (!keyboard::push(static_cast<uint16_t>(event[1]))) break;
                // A key of the page's Forward names where it goes on to.
                if (event[2] != 0) {
                    page::setComingPlace({static_cast<uint16_t>(event[2]), static_cast<uint16_t>(event[3]), {}});
                }
            } else if (event[0] == EVENT_MOUSE) {
                mouse::report(static_cast<uint16_t>(event[1]), event[2], event[3]);
            } else if (event[0] == EVENT_BREAK) {
                signalBreak();
            }
            quillory_drop_event();
        }
        mouse::deliver();
    }

    // The page hands its events over only while the program gives way: a millisecond.
    void glance() override {
        present();
        quillory_sleep(1);
        pump();
    }

    void idle() override {
        present();
        int32_t event[4];
        if (quillory_peek_event(event) == 0) quillory_wait_event(buttonHeld() ? HELD_BUTTON_WAIT_MS : -1);
        pump();
    }

    bool motionReduced() override { return quillory_motion_reduced() != 0; }

    // The page's next event, not taken yet, is input waiting as a terminal's unread
    // bytes are: a growing popup then opens whole.
    bool openAtOnce() override {
        if (Backend::openAtOnce()) return true;
        int32_t event[4];
        if (quillory_peek_event(event) == 0) return false;
        return event[0] == EVENT_KEY || (event[0] == EVENT_MOUSE && event[1] != 0);
    }

    [[noreturn]] void terminate(int exitCode, std::string_view report) override {
        present();
        quillory_end(exitCode, std::string(report).c_str());
        // The page shows the end; the program stays stopped where it ended.
        for (;;) quillory_stop();
    }

private:
    Frame next_, shown_;
    bool drawn_ = false;
};

WebBackend machine;

// The reader's texts are code page 437 bytes; the page is told them as UTF-8.
std::string utf8(const std::string& text) {
    std::string out;
    for (const char c : text) out += cp437::utf8(static_cast<uint8_t>(c));
    return out;
}

void tellPlace(const page::Place& place) {
    quillory_place(place.issue, place.line, utf8(place.title).c_str(), place.found ? 1 : 0);
}

void tellScreen(const page::Screen& screen) {
    const page::Area& a = screen.page;
    quillory_screen(utf8(screen.name).c_str(), a.left, a.top, a.right, a.bottom);
}

void tellBar(const page::Bar& bar) {
    const page::Area& a = bar.list;
    const int32_t at[] = {a.left, a.top, a.right, a.bottom, bar.row, bar.item, bar.count};
    quillory_bar(at, utf8(bar.entry).c_str());
}

// Each kind of thing said is a hook of the page's own.
void say(page::Said what, const std::string& text) {
    const char* hook = what == page::Said::TOPLINE ? "topLine" : what == page::Said::COUNT ? "count" : "message";
    quillory_say(hook, utf8(text).c_str());
}

}  // namespace

int run(int (*program)()) {
    resetMachine(COLOUR_DISPLAY, true);
    setBackend(&machine);
    page::setListener({tellPlace, tellScreen, tellBar, say});
    files::setEntrySource(fetchEntry);
    return program();
}

}  // namespace host::web
