// A pick list under any command stream: any items, any window rectangle (off the
// screen and reversed included), any settings, with or without a mouse, on a small
// heap or a full one, fed any key words, mouse reports, break presses and pauses. The
// per-move hook may open a second list over the first, as a hook is allowed to.
//
// What must hold, for every list:
// - in every pass: the item function is asked only for items 1 to n; the bar stands
//   inside the list (1 <= F <= M, 1 <= R <= h, C = F + R - 1); the window is the
//   rectangle asked for, made shorter as the items need; no cell outside it has
//   changed; and where the window lies on the screen, the rows show items F to
//   F + h - 1 with the bar on row R, the cursor on the bar, and the scroll bar or the
//   more indicator as they must look for that page;
// - after the call: True exactly when a list ran, then PICKCMDNUM ends a list and
//   choice is the item the bar was last on; False leaves PICKCMDNUM and choice alone.
//   Either way the screen, the cursor, the text window, the heap, the pick settings,
//   the mouse window and the switches the list borrows are back as they were, and no
//   window is left on the stack.
//
// Input layout (missing bytes read as 0):
//   0-1   item count, little-endian, modulo 301
//   2-5   window left, top, right, bottom
//   6-7   choice, little-endian
//   8     bit 0 framed, 1 a mouse on the machine, 2 the list takes the mouse,
//         3 mouse cursor shown before, 4+5 both set: no layout chosen,
//         6 small heap, 7 monochrome display
//   9     bit 0 PICKSTICK, 1 PICKMORE, 2 PICKSRCH, 3 PICKMOUSESCROLL, 4 PICKMOUSEPAGE,
//         5 PICKSRCHSTAT, 6 HIDECURSOR, 7 WAITFORBUTTONRELEASE before the list
//   10    bit 0 the item function clears WAITFORBUTTONRELEASE (as the reader's do),
//         1+2 both set: no closing keys after the stream, bits 4-7: the pass of the
//         first list in which the hook opens a second list (0: never)
//   11    PICKMINROWS (255: 65535)      12  PICKMAXROWS (255: 9999)
//   13    SRCHSTART                     14  small heap size in steps of 32 bytes
//   15    PICKCMDNUM before the call    16-22  the seven colours
//   23-26 mouse window before the list  27-28  mouse position before the list
//   29    seed of the screen's contents under the list
//   30    second list: item count modulo (first count + 1)
//   31-34 second list: left, top, right, bottom   35 bit 0 framed   36 its choice
//   37    header length, modulo 32, then the header's bytes
//   then  item texts: a length word (little-endian), then that many bytes holding
//         texts one after another, each a length byte (250 to 255: 250 to 300) and its
//         bytes; items past the last text repeat the texts from the first
//   then  events, one opcode each; kind = opcode & 7, v = opcode >> 3:
//         0-2 a key from KEYS[v]; 3 key word (2 bytes); 4 character typed (1 byte);
//         5 mouse report, buttons v & 7 at (column, row) (2 bytes); 6 click, buttons
//         v & 7 (0: left) at (column, row) (2 bytes); 7 pause of v * 25 ms, v = 31 break
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "host/heap.h"
#include "host/keyboard.h"
#include "host/keymap.h"
#include "host/machine.h"
#include "host/mouse.h"
#include "host/scripted/scripted_host.h"
#include "host/video.h"
#include "input/input_reset.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "pick/pick_list.h"
#include "pick/pick_reset.h"
#include "pick/pick_search.h"
#include "pick/pick_window.h"
#include "screen/popups.h"
#include "screen/screen_reset.h"
#include "screen/text.h"
#include "screen/windows.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_pick: %s\n", what);
    __builtin_trap();
}

void check(bool condition, const char* what) {
    if (!condition) fail(what);
}

// The input read front to back; past its end every byte is 0.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t word() {
        const uint8_t low = byte();
        return static_cast<uint16_t>(low | byte() << 8);
    }
    std::string text(size_t length) {
        length = std::min(length, size_ - at_);
        std::string result(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        return result;
    }
    bool done() const { return at_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Keys a list knows, and a few it must shrug off.
constexpr uint16_t KEYS[32] = {
    input::KEY_UP, input::KEY_DOWN, input::KEY_PGUP, input::KEY_PGDN, input::KEY_LEFT, input::KEY_RIGHT,
    input::KEY_HOME, input::KEY_END, input::KEY_F1, 0x3C00 /* F2 */, input::KEY_ENTER, input::KEY_ESC,
    0x1205 /* Ctrl-E */, 0x2D18 /* Ctrl-X */, 0x1312 /* Ctrl-R */, 0x2E03 /* Ctrl-C */, 0x1011 /* Ctrl-Q */,
    0x1372 /* r */, 0x2E63 /* c */, 0x1E61 /* a */, 0x3062 /* b */, 0x1F73 /* s */, 0x3920 /* blank */,
    0x0F09 /* Tab */, 0x0E7F /* Ctrl-Backspace */, 0x1E00 /* Alt-A */, 0x0082 /* e acute */,
    input::MOUSELFT, input::MOUSERT, input::MOUSEBOTH, input::MOUSECTR, input::NOKEY,
};

constexpr int MAXEVENTS = 1500;
constexpr int MAXITEMS = 300;
constexpr int MAXTEXT = 300;
constexpr int CLOSINGESCAPES = 6;  // two for each list that may be open, one of them half way into Ctrl-Q
constexpr uint32_t PAUSESTEPMS = 25;
constexpr uint32_t CLICKMS = 50;  // the scripted host's release after a press

struct Rect {
    uint8_t left, top, right, bottom;
};

struct ListCall {
    uint16_t count;
    Rect rect;
    bool framed;
    uint16_t choice;
};

struct Setup {
    ListCall first{}, second{};
    int secondAtPass = 0;
    bool mouse = false, listTakesMouse = false, mouseShown = false, layout = true, smallHeap = false;
    bool monochrome = false, itemsClearWait = false, closingKeys = true, waitForRelease = true;
    size_t heapBytes = host::heap::DEFAULT_CAPACITY;
    uint16_t minRows = 0, maxRows = 9999;
    uint8_t searchStart = 1, commandBefore = 0, screenSeed = 0;
    bool stick = true, more = true, search = false, mouseScroll = true, mousePage = false;
    bool searchStat = true, hideCursor = true;
    pick::PICKCOLORARRAY colors{};
    Rect mouseWindow{};
    uint8_t mouseX = 0, mouseY = 0;
    std::string header;
};

Setup readSetup(Bytes& in) {
    Setup s;
    s.first.count = in.word() % (MAXITEMS + 1);
    s.first.rect = {in.byte(), in.byte(), in.byte(), in.byte()};
    s.first.choice = in.word();
    const uint8_t machine = in.byte();
    s.first.framed = machine & 1;
    s.mouse = machine & 2;
    s.listTakesMouse = machine & 4;
    s.mouseShown = machine & 8;
    s.layout = (machine & 0x30) != 0x30;
    s.smallHeap = machine & 0x40;
    s.monochrome = machine & 0x80;
    const uint8_t settings = in.byte();
    s.stick = settings & 1;
    s.more = settings & 2;
    s.search = settings & 4;
    s.mouseScroll = settings & 8;
    s.mousePage = settings & 16;
    s.searchStat = settings & 32;
    s.hideCursor = settings & 64;
    s.waitForRelease = settings & 128;
    const uint8_t run = in.byte();
    s.itemsClearWait = run & 1;
    s.closingKeys = (run & 6) != 6;
    s.secondAtPass = run >> 4;
    const uint8_t minRows = in.byte(), maxRows = in.byte();
    s.minRows = minRows == 255 ? 65535 : minRows;
    s.maxRows = maxRows == 255 ? 9999 : maxRows;
    s.searchStart = in.byte();
    const uint8_t heapSteps = in.byte();
    if (s.smallHeap) s.heapBytes = size_t(heapSteps) * 32;
    s.commandBefore = in.byte();
    for (uint8_t& color : s.colors) color = in.byte();
    s.mouseWindow = {in.byte(), in.byte(), in.byte(), in.byte()};
    s.mouseX = in.byte();
    s.mouseY = in.byte();
    s.screenSeed = in.byte();
    s.second.count = static_cast<uint16_t>(in.byte() % (s.first.count + 1));
    s.second.rect = {in.byte(), in.byte(), in.byte(), in.byte()};
    s.second.framed = in.byte() & 1;
    s.second.choice = in.byte();
    s.header = in.text(in.byte() % 32);
    return s;
}

// The item texts, and the item count of each list open now (index: nesting depth).
std::vector<std::string> TEXTS;
int DEPTH = -1;
std::array<int, 2> COUNTS{};
bool ITEMSCLEARWAIT = false;

void readTexts(Bytes& in, int count) {
    const std::string bytes = in.text(in.word());
    Bytes pool(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    TEXTS.clear();
    while (!pool.done() && int(TEXTS.size()) < count) {
        const uint8_t length = pool.byte();
        TEXTS.push_back(pool.text(size_t(std::min(length < 250 ? length : 250 + (length - 250) * 10, MAXTEXT))));
    }
    if (TEXTS.empty()) TEXTS.push_back("");
    for (size_t i = 0; int(TEXTS.size()) < count; ++i) TEXTS.push_back(TEXTS[i]);
}

std::string itemText(uint16_t item) {
    check(DEPTH >= 0 && item >= 1 && item <= COUNTS[size_t(DEPTH)], "item asked for outside 1 to n");
    if (ITEMSCLEARWAIT) input::WAITFORBUTTONRELEASE = false;
    return TEXTS[item - 1u];
}

// The scripted host holds back everything behind a key that finds the keyboard buffer
// full, mouse reports included, so a list waiting for a button to come up while 15 keys
// wait unread may idle for ever. A run that goes far past its script is cut off.
struct Stalled {};

class FuzzHost : public host::scripted::ScriptedHost {
public:
    uint64_t scriptMs = 0;  // when the last event of the script is due
    void idle() override {
        if (nowMs() > scriptMs + STALLMARGINMS) throw Stalled{};
        ScriptedHost::idle();
    }

private:
    static constexpr uint64_t STALLMARGINMS = 60000;
};

void scriptEvents(Bytes& in, FuzzHost& machine, bool closingKeys) {
    int column = 1, row = 1;
    bool mouseUsed = false;
    for (int events = 0; !in.done() && events < MAXEVENTS; ++events) {
        const uint8_t op = in.byte();
        const int v = op >> 3;
        switch (op & 7) {
            case 0: case 1: case 2: machine.key(KEYS[v]); break;
            case 3: machine.key(in.word()); break;
            case 4: {
                const uint16_t word = host::keymap::forCharacter(in.byte());
                if (word != input::NOKEY) machine.key(word);
                break;
            }
            case 5: case 6:
                column = in.byte();
                row = in.byte();
                mouseUsed = true;
                if ((op & 7) == 5) {
                    machine.mouse(uint16_t(v & 7), column, row);
                } else {
                    machine.click(column, row, uint16_t((v & 7) == 0 ? 1 : v & 7));
                    machine.scriptMs += CLICKMS;
                }
                break;
            default:
                if (v == 31) {
                    machine.pressBreak();
                } else {
                    machine.wait(uint32_t(v) * PAUSESTEPMS);
                    machine.scriptMs += uint32_t(v) * PAUSESTEPMS;
                }
                break;
        }
    }
    if (!closingKeys) return;
    // Buttons up where the pointer is, then Esc for every list that may be open.
    if (mouseUsed) machine.mouse(0, column, row);
    for (int i = 0; i < CLOSINGESCAPES; ++i) machine.key(input::KEY_ESC);
}

// Everything a list must give back as it found it.
struct PickSettings {
    uint16_t minRows, maxRows;
    uint8_t matrix;
    bool stick, more, alterPageRow;
    pick::SRCHTYPE search;
    uint8_t searchStart;
    bool searchStat, hideCursor, mouseScroll, mousePage, mouseEnabled;
    pick::PICKORIENTTYPE orient;
    const pick::LAYOUTRULES* rules;
    pick::KEYFUNC keys;
    pick::USERPROC user;
    pick::SRCHFUNC searchRoutine;
    friend bool operator==(const PickSettings&, const PickSettings&) = default;
};

PickSettings pickSettings() {
    using namespace pick;
    return {PICKMINROWS, PICKMAXROWS, PICKMATRIX, PICKSTICK, PICKMORE, PICKALTERPAGEROW, PICKSRCH,
            SRCHSTART, PICKSRCHSTAT, HIDECURSOR, PICKMOUSESCROLL, PICKMOUSEPAGE, PICKMOUSEENABLED,
            PICKORIENT, PICKRULES, PICKKEYPTR, PICKUSERPTR, PICKSRCHPTR};
}

auto listFields() {
    const auto& l = pick::LIST;
    return std::make_tuple(l.WINDOW, l.XL, l.YL, l.XH, l.YH, l.XL1, l.YL1, l.XH1, l.YH1, l.FRAMED, l.ITEMS, l.COLORS,
                           l.n, l.w, l.h, l.M, l.F, l.R, l.C, l.wraps, l.scrollBar, l.moreOn, l.moreLength,
                           l.moreColumn, l.drawnF, l.drawnR, l.drawnC);
}

struct Snapshot {
    std::array<host::Cell, host::SCREEN_CELLS> cells;
    uint8_t cursorColumn, cursorRow, cursorStart, cursorEnd;
    uint8_t textAttr;
    uint16_t windMin, windMax;
    size_t heapFree, heapLargest;
    PickSettings settings;
    decltype(listFields()) list;
    uint8_t mouseXLo, mouseYLo, mouseXHi, mouseYHi;
    bool mouseCursorOn, waitForRelease, checkBreak;
    screen::WINDOWPTR currentWindow;
};

Snapshot snapshot() {
    Snapshot s{};
    std::copy(std::begin(host::video::cells), std::end(host::video::cells), s.cells.begin());
    s.cursorColumn = host::video::cursorColumn;
    s.cursorRow = host::video::cursorRow;
    s.cursorStart = host::video::cursorStart;
    s.cursorEnd = host::video::cursorEnd;
    s.textAttr = screen::TEXTATTR;
    s.windMin = screen::WINDMIN;
    s.windMax = screen::WINDMAX;
    s.heapFree = host::heap::freeBytes();
    s.heapLargest = host::heap::largestBlock();
    s.settings = pickSettings();
    s.list = listFields();
    s.mouseXLo = input::MOUSEXLO;
    s.mouseYLo = input::MOUSEYLO;
    s.mouseXHi = input::MOUSEXHI;
    s.mouseYHi = input::MOUSEYHI;
    s.mouseCursorOn = input::MOUSECURSORON;
    s.waitForRelease = input::WAITFORBUTTONRELEASE;
    s.checkBreak = input::CHECKBREAK;
    s.currentWindow = screen::CURRENTWINDOW;
    return s;
}

void checkGivenBack(const Snapshot& before) {
    const Snapshot after = snapshot();
    check(after.cells == before.cells, "screen not restored");
    check(after.cursorColumn == before.cursorColumn && after.cursorRow == before.cursorRow,
          "cursor position not restored");
    check(after.cursorStart == before.cursorStart && after.cursorEnd == before.cursorEnd, "cursor shape not restored");
    check(after.textAttr == before.textAttr && after.windMin == before.windMin && after.windMax == before.windMax,
          "text attribute or text window not restored");
    check(after.heapFree == before.heapFree, "heap bytes not given back");
    check(after.heapLargest == before.heapLargest, "heap left in pieces");
    check(after.settings == before.settings, "pick settings or hooks changed");
    check(after.list == before.list, "working state of the list under it changed");
    check(after.mouseXLo == before.mouseXLo && after.mouseYLo == before.mouseYLo &&
              after.mouseXHi == before.mouseXHi && after.mouseYHi == before.mouseYHi,
          "mouse window not restored");
    check(after.mouseCursorOn == before.mouseCursorOn, "mouse cursor not shown or hidden as before");
    // The list gives the switch back only when it took it over for the mouse; without,
    // what the item function does to it is the caller's affair.
    if (pick::PICKMOUSEENABLED || !ITEMSCLEARWAIT)
        check(after.waitForRelease == before.waitForRelease, "WAITFORBUTTONRELEASE not restored");
    check(after.checkBreak == before.checkBreak, "CHECKBREAK not restored");
    check(after.currentWindow == before.currentWindow, "window left on the stack");
}

int span(int low, int high) { return high >= low ? high - low + 1 : 0; }

// The rectangle the window must have: the bottom moves up to what the items need
// (never below the least row count), and a byte cannot go past 255.
Rect fittedRect(const ListCall& call) {
    const Rect& r = call.rect;
    const int rows = std::min({r.bottom - r.top - 1, int(call.count), int(pick::PICKMAXROWS)});
    const int bottom = std::min(r.top + std::max(rows, int(pick::PICKMINROWS)) + 1, 255);
    return {r.left, r.top, r.right, static_cast<uint8_t>(bottom)};
}

// A list can be shown when a layout is chosen, there is an item and a row for it,
// and the window has cells whose copy a word can size.
bool listCanRun(const ListCall& call) {
    const Rect r = fittedRect(call);
    const size_t bytes = size_t(span(r.left, r.right)) * size_t(span(r.top, r.bottom)) * 2;
    return pick::PICKORIENT != pick::PICKORIENTNONE && call.count >= 1 && pick::PICKMAXROWS >= 1 &&
           span(r.left, r.right) > 0 && bytes <= UINT16_MAX;
}

bool onScreen(const Rect& r) {
    return r.left >= 1 && r.left <= r.right && r.right <= host::SCREEN_COLUMNS && r.top >= 1 && r.top <= r.bottom &&
           r.bottom <= host::SCREEN_ROWS;
}

// The cells a window on this rectangle covers, with the row stride of display memory.
std::array<bool, host::SCREEN_CELLS> footprint(const Rect& r) {
    std::array<bool, host::SCREEN_CELLS> covered{};
    for (int row = r.top; row <= r.bottom; ++row) {
        const int first = (row - 1) * host::SCREEN_COLUMNS + r.left - 1;
        for (int i = 0; i < span(r.left, r.right); ++i) {
            if (first + i >= 0 && first + i < host::SCREEN_CELLS) covered[size_t(first + i)] = true;
        }
    }
    return covered;
}

// A list open now: what it was called with and the screen it was opened over.
struct OpenList {
    ListCall call;
    Rect rect;
    std::array<bool, host::SCREEN_CELLS> covered;
    std::array<host::Cell, host::SCREEN_CELLS> under;
    int passes = 0;
    int lastCurrent = 0;
};
std::array<OpenList, 2> OPEN;

Setup SETUP;
bool SECONDOPENED = false;

const host::Cell& cell(int column, int row) {
    return host::video::cells[(row - 1) * host::SCREEN_COLUMNS + column - 1];
}

void checkOutsideUnchanged(const OpenList& open) {
    for (int i = 0; i < host::SCREEN_CELLS; ++i) {
        if (open.covered[size_t(i)]) continue;
        check(host::video::cells[i] == open.under[size_t(i)], "cell outside the window changed");
    }
}

void checkWindow(const OpenList& open) {
    check(screen::CURRENTWINDOW != nullptr && screen::CURRENTWINDOW == pick::LIST.WINDOW, "list runs in no window");
    screen::WINDOWREC w;
    std::memcpy(&w, screen::CURRENTWINDOW, sizeof w);
    check(w.DRAW.XL1 == open.rect.left && w.DRAW.YL1 == open.rect.top && w.DRAW.XH1 == open.rect.right &&
              w.DRAW.YH1 == open.rect.bottom,
          "window not on the rectangle asked for");
}

void checkBar(int current) {
    const auto& l = pick::LIST;
    check(l.n == COUNTS[size_t(DEPTH)], "list has another item count");
    check(current == l.C && l.C == l.F + l.R - 1, "current item is not F + R - 1");
    check(l.F >= 1 && l.F <= l.M && l.R >= 1 && l.R <= l.h && l.C <= l.n, "bar outside the list");
}

// Items F to F + h - 1 on the list's rows, cut or padded to its width, the bar on row R.
void checkPage() {
    const auto& l = pick::LIST;
    const int width = l.XH - l.XL + 1;
    for (int row = 1; row <= l.h; ++row) {
        std::string text = TEXTS[size_t(l.F + row - 2)];
        text.resize(size_t(width), ' ');
        const uint8_t attr = l.COLORS[row == l.R ? pick::SELECTATTR : pick::WINDOWATTR];
        for (int i = 0; i < width; ++i) {
            const host::Cell& c = cell(l.XL + i, l.YL + row - 1);
            check(c.ch == uint8_t(text[size_t(i)]) && c.attr == attr, "list row does not show its item");
        }
    }
    check(host::video::cursorColumn + 1 == l.XL && host::video::cursorRow + 1 == l.YL + l.R - 1,
          "cursor not on the bar");
    if (pick::HIDECURSOR) check(host::video::cursorHidden(), "cursor shows in the list");
}

void checkScrollBar() {
    const auto& l = pick::LIST;
    check(cell(l.XH1, l.YL1).ch == 0x18 && cell(l.XH1, l.YH1).ch == 0x19, "scroll bar arrows missing");
    const int slider = l.YL + (l.F + l.R - 2) * (l.h - 1) / (l.n - 1);
    for (int row = l.YL; row <= l.YH; ++row) {
        const uint8_t expected = row == slider ? 0xB2 : uint8_t(l.FRAMEVERT);
        check(cell(l.XH1, row).ch == expected, "scroll bar column wrong for the page");
    }
}

void checkMore() {
    const auto& l = pick::LIST;
    std::string text = " || for more ";
    text[1] = l.F > 1 ? '\x18' : ' ';
    text[2] = l.F < l.M ? '\x19' : ' ';
    text.resize(size_t(l.moreLength - 1));
    for (size_t i = 0; i < text.size(); ++i) {
        check(cell(l.moreColumn + int(i), l.YH + 1).ch == uint8_t(text[i]), "more indicator wrong for the page");
    }
}

bool callList(const ListCall& call, uint16_t& choice);

void openSecondList() {
    SECONDOPENED = true;
    const Snapshot before = snapshot();
    const int passes = OPEN[0].passes;
    uint16_t choice = SETUP.second.choice;
    callList(SETUP.second, choice);
    checkGivenBack(before);
    check(OPEN[0].passes == passes, "first list ran while the second was open");
}

void hook(uint16_t current) {
    check(DEPTH >= 0, "hook called outside a list");
    OpenList& open = OPEN[size_t(DEPTH)];
    ++open.passes;
    open.lastCurrent = current;
    checkBar(current);
    checkWindow(open);
    checkOutsideUnchanged(open);
    if (onScreen(open.rect)) {
        checkPage();
        if (pick::PICKMOUSEENABLED && pick::LIST.scrollBar) checkScrollBar();
        if (pick::LIST.moreOn) checkMore();
    }
    if (DEPTH == 0 && !SECONDOPENED && open.passes == SETUP.secondAtPass) openSecondList();
}

bool callList(const ListCall& call, uint16_t& choice) {
    ++DEPTH;
    OpenList& open = OPEN[size_t(DEPTH)];
    COUNTS[size_t(DEPTH)] = call.count;
    open.call = call;
    open.rect = fittedRect(call);
    open.covered = footprint(open.rect);
    std::copy(std::begin(host::video::cells), std::end(host::video::cells), open.under.begin());
    open.passes = 0;
    open.lastCurrent = 0;

    const uint16_t choiceBefore = choice;
    const uint8_t commandBefore = pick::PICKCMDNUM;
    const bool canRun = listCanRun(call);
    const bool result = pick::PICKWINDOW(itemText, call.count, call.rect.left, call.rect.top, call.rect.right,
                                         call.rect.bottom, call.framed, SETUP.colors, SETUP.header, choice);

    check(result == (open.passes > 0), "result does not tell whether a list ran");
    if (result) {
        check(canRun, "a list ran where none can");
        const uint8_t command = pick::PICKCMDNUM;
        check(command == pick::PKSEXIT || command == pick::PKSSELECT ||
                  (command >= pick::PKSUSER0 && command <= pick::PKSUSER3),
              "list ended by a command that does not end it");
        check(choice >= 1 && choice <= call.count && choice == open.lastCurrent,
              "choice is not the item under the bar");
    } else {
        check(!canRun || SETUP.smallHeap, "no list although there was room for one");
        check(choice == choiceBefore && pick::PICKCMDNUM == commandBefore,
              "a list that did not run changed its results");
    }
    --DEPTH;
    return result;
}

// A pattern of every character and attribute, so that a cell put back wrongly shows.
void fillScreen(uint8_t seed) {
    uint32_t state = 0x9E3779B9u ^ seed;
    for (host::Cell& c : host::video::cells) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = host::Cell{uint8_t(state), uint8_t(state >> 8)};
    }
}

std::optional<FuzzHost> MACHINE;

// The list waits for a button to come up, and the release is held back behind keys
// that the full keyboard buffer cannot take.
bool scriptStuck() { return host::keyboard::full() && input::MOUSESTATUS != input::NOBUTTON; }

// Every module back at its initial values, in the order the program starts them.
void freshMachine(const Setup& s) {
    MACHINE.emplace();
    host::setBackend(&*MACHINE);
    host::resetMachine(s.monochrome ? host::MONOCHROME_DISPLAY : host::COLOUR_DISPLAY, s.mouse, s.heapBytes);
    input::resetInput();
    screen::resetScreen();
    pick::resetPicks();
    screen::startTextScreen();
    input::startKeyboard();
    input::startMouse();
    pick::startPick();
}

void prepareRun(const Setup& s) {
    if (s.layout) pick::SETVERTICALPICK();
    if (s.listTakesMouse) pick::ENABLEPICKMOUSE();
    pick::PICKSTICK = s.stick;
    pick::PICKMORE = s.more;
    pick::PICKSRCH = s.search ? pick::STRINGPICKSRCH : pick::NOPICKSRCH;
    pick::PICKMOUSESCROLL = s.mouseScroll;
    pick::PICKMOUSEPAGE = s.mousePage;
    pick::PICKSRCHSTAT = s.searchStat;
    pick::HIDECURSOR = s.hideCursor;
    pick::PICKMINROWS = s.minRows;
    pick::PICKMAXROWS = s.maxRows;
    pick::SRCHSTART = s.searchStart;
    pick::PICKCMDNUM = s.commandBefore;
    pick::PICKUSERPTR = hook;
    input::MOUSEWINDOW(s.mouseWindow.left, s.mouseWindow.top, s.mouseWindow.right, s.mouseWindow.bottom);
    input::MOUSEGOTOXY(s.mouseX, s.mouseY);
    if (s.mouseShown) input::SHOWMOUSE();
    input::WAITFORBUTTONRELEASE = s.waitForRelease;
    ITEMSCLEARWAIT = s.itemsClearWait;
    fillScreen(s.screenSeed);
    DEPTH = -1;
    SECONDOPENED = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    SETUP = readSetup(in);
    readTexts(in, SETUP.first.count);
    freshMachine(SETUP);
    scriptEvents(in, *MACHINE, SETUP.closingKeys);
    prepareRun(SETUP);

    const Snapshot before = snapshot();
    uint16_t choice = SETUP.first.choice;
    try {
        callList(SETUP.first, choice);
    } catch (const host::scripted::ScriptExhausted&) {
        // Cut off half way, nothing is given back; with the closing keys it must not come
        // to that unless the script itself is stuck.
        check(!SETUP.closingKeys || scriptStuck(), "list did not end on Esc");
        return 0;
    } catch (const Stalled&) {
        check(scriptStuck(), "list keeps waiting although input comes");
        return 0;
    } catch (const host::scripted::ProgramEnded&) {
        fail("the program ended inside a list");
    }
    checkGivenBack(before);
    return 0;
}
