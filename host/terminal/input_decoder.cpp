// Terminal bytes to PC key words and mouse reports.
//
// The bytes not yet turned into events wait in pending_. Every feed decodes from the
// front as far as whole units reach: a character, a control byte, an escape sequence,
// a UTF-8 character, a mouse report. A unit cut off by the end of the bytes stays
// pending, so the result depends only on the bytes and on quiet time, never on how
// the reads were split. Quiet time (ESC_TIMEOUT_MS after the latest byte) ends a
// pending unit: a lone ESC is the Esc key, ESC O is Alt-O, anything else is dropped.
//
// Keys come out as the BIOS basic read delivers them: the terminal's cursor block is
// the PC's grey block, so Shift leaves a cursor key's word alone (the keyboard hides
// Shift from the BIOS for those keys), and a combination that read does not know
// (Ctrl-Up, Alt with a cursor key, F11) is dropped rather than guessed.
//
// Invariants: after feed() returns, pending_ is empty or holds one incomplete unit;
// discarding_ is set only while the tail of an over-long sequence is being skipped.
#include "host/terminal/input_decoder.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "host/cp437.h"
#include "host/keymap.h"

namespace host::terminal {
namespace {

constexpr uint16_t NO_KEY = 0xFFFF;
constexpr uint16_t ESC_KEY = 0x011B;
constexpr int PASTE_START = 200, PASTE_END = 201;
constexpr uint8_t ESC = 0x1B;
// Real sequences are far shorter; anything longer is noise and is skipped to its end.
constexpr size_t MAX_SEQUENCE = 32;
constexpr int MAX_PARAMS = 8;
constexpr int MAX_NUMBER = 99999;

// Modifier bits as in xterm's parameter (value - 1).
constexpr int SHIFT = 1;
constexpr int ALT = 2;
constexpr int CTRL = 4;

// ---- Key words ---------------------------------------------------------------------

struct KeyWords {
    uint16_t plain, shift, ctrl, alt;
};

constexpr uint16_t X = NO_KEY;

constexpr KeyWords cursorKey(uint8_t scan, uint16_t ctrl) {
    const auto word = static_cast<uint16_t>(scan << 8);
    return {word, word, ctrl, X};
}
constexpr KeyWords functionKey(int n) {
    return {static_cast<uint16_t>((0x3A + n) << 8), static_cast<uint16_t>((0x53 + n) << 8),
            static_cast<uint16_t>((0x5D + n) << 8), static_cast<uint16_t>((0x67 + n) << 8)};
}
constexpr KeyWords onlyPlain(uint16_t word) { return {word, X, X, X}; }

constexpr KeyWords UP = cursorKey(0x48, X);
constexpr KeyWords DOWN = cursorKey(0x50, X);
constexpr KeyWords LEFT = cursorKey(0x4B, 0x7300);
constexpr KeyWords RIGHT = cursorKey(0x4D, 0x7400);
constexpr KeyWords HOME = cursorKey(0x47, 0x7700);
constexpr KeyWords END = cursorKey(0x4F, 0x7500);
constexpr KeyWords PGUP = cursorKey(0x49, 0x8400);
constexpr KeyWords PGDN = cursorKey(0x51, 0x7600);
constexpr KeyWords INSERT = cursorKey(0x52, X);
constexpr KeyWords DELETE = cursorKey(0x53, X);
constexpr KeyWords BACKTAB = {0x0F00, 0x0F00, X, X};
constexpr KeyWords UNDELIVERED = {X, X, X, X};  // F11, F12: the basic read never has them

struct ByFinal {
    char final;
    KeyWords words;
    int impliedModifiers;
};

struct ByNumber {
    int number;
    KeyWords words;
};

// CSI with a letter: xterm's cursor keys and F1-F4 (CSI 1;m X), rxvt's shifted arrows.
constexpr ByFinal CSI_KEYS[] = {
    {'A', UP, 0},    {'B', DOWN, 0},  {'C', RIGHT, 0},    {'D', LEFT, 0},
    {'H', HOME, 0},  {'F', END, 0},   {'P', functionKey(1), 0},
    {'Q', functionKey(2), 0},         {'R', functionKey(3), 0},
    {'S', functionKey(4), 0},         {'Z', BACKTAB, 0},
    {'a', UP, SHIFT}, {'b', DOWN, SHIFT}, {'c', RIGHT, SHIFT}, {'d', LEFT, SHIFT},
};

// SS3: cursor keys in application mode, F1-F4, rxvt's Ctrl-arrows, and the keypad in
// application mode, which a PC keypad with Num Lock on types as its characters.
constexpr ByFinal SS3_KEYS[] = {
    {'A', UP, 0},    {'B', DOWN, 0},  {'C', RIGHT, 0},    {'D', LEFT, 0},
    {'H', HOME, 0},  {'F', END, 0},   {'P', functionKey(1), 0},
    {'Q', functionKey(2), 0},         {'R', functionKey(3), 0},
    {'S', functionKey(4), 0},
    {'a', UP, CTRL}, {'b', DOWN, CTRL}, {'c', RIGHT, CTRL}, {'d', LEFT, CTRL},
    {'M', onlyPlain(0x1C0D), 0}, {'X', onlyPlain(0x0D3D), 0}, {'j', onlyPlain(0x372A), 0},
    {'k', onlyPlain(0x4E2B), 0}, {'l', onlyPlain(0x332C), 0}, {'m', onlyPlain(0x4A2D), 0},
    {'n', onlyPlain(0x532E), 0}, {'o', onlyPlain(0x352F), 0}, {'p', onlyPlain(0x5230), 0},
    {'q', onlyPlain(0x4F31), 0}, {'r', onlyPlain(0x5032), 0}, {'s', onlyPlain(0x5133), 0},
    {'t', onlyPlain(0x4B34), 0}, {'u', onlyPlain(0x4C35), 0}, {'v', onlyPlain(0x4D36), 0},
    {'w', onlyPlain(0x4737), 0}, {'x', onlyPlain(0x4838), 0}, {'y', onlyPlain(0x4939), 0},
};

// The linux console's F1-F5: CSI [ A to CSI [ E.
constexpr ByFinal LINUX_KEYS[] = {
    {'A', functionKey(1), 0}, {'B', functionKey(2), 0}, {'C', functionKey(3), 0},
    {'D', functionKey(4), 0}, {'E', functionKey(5), 0},
};

// CSI n ~ (and rxvt's n ^, n $, n @). 1 and 4 are vt220 Find and Select, which xterm,
// tmux, screen and the linux console send for Home and End; 7 and 8 are rxvt's. 25 to
// 34 are left out: rxvt and the linux console use them for different shifted F-keys.
constexpr ByNumber NUMBERED_KEYS[] = {
    {1, HOME},  {2, INSERT}, {3, DELETE}, {4, END},
    {5, PGUP},  {6, PGDN},   {7, HOME},   {8, END},
    {11, functionKey(1)},  {12, functionKey(2)}, {13, functionKey(3)},
    {14, functionKey(4)},  {15, functionKey(5)}, {17, functionKey(6)},
    {18, functionKey(7)},  {19, functionKey(8)}, {20, functionKey(9)},
    {21, functionKey(10)}, {23, UNDELIVERED},    {24, UNDELIVERED},
};

// Bytes a PC types differently from what the US key map says of them.
constexpr std::pair<uint8_t, uint16_t> CONTROL_WORDS[] = {
    {0x00, 0x0300},  // Ctrl-@: the character 0, from Ctrl-2
    {0x08, 0x0E7F},  // xterm sends ^H for Ctrl-Backspace
    {0x1C, 0x2B1C},  // Ctrl-backslash
    {0x1D, 0x1B1D},  // Ctrl-]
    {0x1E, 0x071E},  // Ctrl-6
    {0x1F, 0x0C1F},  // Ctrl-minus
    {0x7F, 0x0E08},  // Backspace
};

template <typename Entry, size_t N, typename Match>
const Entry* find(const Entry (&table)[N], Match match) {
    for (const Entry& entry : table) {
        if (match(entry)) return &entry;
    }
    return nullptr;
}

uint16_t wordFor(const KeyWords& key, int modifiers) {
    if ((modifiers & ~(SHIFT | ALT | CTRL)) != 0) return NO_KEY;  // Meta, Super, ...: no PC key
    if ((modifiers & ALT) != 0) return key.alt;
    if ((modifiers & CTRL) != 0) return key.ctrl;
    if ((modifiers & SHIFT) != 0) return key.shift;
    return key.plain;
}

uint16_t characterWord(uint8_t ch) {
    for (const auto& [byte, word] : CONTROL_WORDS) {
        if (byte == ch) return word;
    }
    return keymap::forCharacter(ch);
}

// Alt with a typed character, as ESC and the character: letters, the number row and
// the space bar have an Alt word; other keys with Alt the basic read does not deliver.
uint16_t altWord(uint8_t ch) {
    if (ch < 0x20 || ch >= 0x7F) return NO_KEY;
    if (ch == ' ') return 0x3920;
    const uint16_t word = keymap::forAlt(ch);
    if (word != NO_KEY) return word;
    const uint8_t scan = keymap::scanCode(ch);
    if (scan >= 0x02 && scan <= 0x0D) return static_cast<uint16_t>((scan + 0x76) << 8);
    return NO_KEY;
}

// ---- Scanning ----------------------------------------------------------------------

enum class Scan { Incomplete, Complete, Broken, Overlong };

// An escape sequence as it was framed; what it means is decided separately.
struct Sequence {
    Scan scan = Scan::Incomplete;
    size_t length = 0;   // bytes from the ESC; for Broken, the bytes to drop
    char introducer = 0; // '[' or 'O'
    char marker = 0;     // private byte after CSI ('<', '?', ...), or '[' for the linux console
    char final = 0;
    bool x10 = false;    // legacy mouse report: CSI M and three raw bytes
    bool unusual = false;  // intermediates, sub-parameters, too many parameters
    int count = 0;
    std::array<int, MAX_PARAMS> params{};  // -1 where a parameter was left empty

    int param(int i) const { return i < count ? params[static_cast<size_t>(i)] : -1; }
};

bool isFinalByte(uint8_t c) { return c >= 0x40 && c <= 0x7E; }

Sequence ended(Sequence q, Scan scan, size_t length) {
    q.scan = scan;
    q.length = length;
    return q;
}

Sequence scanX10(Sequence q, std::string_view s, bool final) {
    if (s.size() < 6) return ended(q, final ? Scan::Broken : Scan::Incomplete, s.size());
    q.x10 = true;
    q.final = 'M';
    q.count = 3;
    for (size_t k = 0; k < 3; ++k) q.params[k] = static_cast<uint8_t>(s[3 + k]) - 32;
    return ended(q, Scan::Complete, 6);
}

// `s` starts with ESC and the introducer.
Sequence scanSequence(std::string_view s, bool final) {
    Sequence q;
    q.introducer = s[1];
    const bool csi = q.introducer == '[';
    size_t i = 2;
    if (csi && s.size() > 2 && s[2] == 'M') return scanX10(q, s, final);
    if (csi && s.size() > 2 && (s[2] == '[' || (s[2] >= 0x3C && s[2] <= 0x3F))) q.marker = s[i++];

    int current = -1;
    bool inParams = false;
    auto endParam = [&] {
        if (q.count == MAX_PARAMS) {
            q.unusual = true;
        } else {
            q.params[static_cast<size_t>(q.count++)] = current;
        }
        current = -1;
    };
    for (; i < s.size() && i < MAX_SEQUENCE; ++i) {
        const auto c = static_cast<uint8_t>(s[i]);
        if (q.marker == '[') {  // exactly one letter follows
            if (!isFinalByte(c)) return ended(q, Scan::Broken, i);
            q.final = static_cast<char>(c);
            return ended(q, Scan::Complete, i + 1);
        }
        if (c >= '0' && c <= '9') {
            current = std::min((current < 0 ? 0 : current) * 10 + (c - '0'), MAX_NUMBER);
            inParams = true;
        } else if (c == ';') {
            endParam();
            inParams = true;
        } else if (c == '$' && csi && q.marker == 0) {  // rxvt ends its Shift-keys so
            if (inParams) endParam();
            q.final = '$';
            return ended(q, Scan::Complete, i + 1);
        } else if (c >= 0x20 && c <= 0x3F) {
            q.unusual = true;
        } else if (isFinalByte(c)) {
            if (inParams) endParam();
            q.final = static_cast<char>(c);
            return ended(q, Scan::Complete, i + 1);
        } else {
            return ended(q, Scan::Broken, i);  // a control or non-ASCII byte: its own unit
        }
    }
    if (i >= MAX_SEQUENCE) return ended(q, Scan::Overlong, i);
    return ended(q, final ? Scan::Broken : Scan::Incomplete, s.size());
}

struct Utf8 {
    Scan scan;
    size_t length;
    char32_t code;
};

Utf8 scanUtf8(std::string_view s, bool final) {
    const auto lead = static_cast<uint8_t>(s[0]);
    size_t need = 0;
    char32_t code = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return {Scan::Broken, 1, 0};
    }
    for (size_t k = 1; k < need; ++k) {
        if (k >= s.size()) return {final ? Scan::Broken : Scan::Incomplete, s.size(), 0};
        const auto c = static_cast<uint8_t>(s[k]);
        if (c < low || c > high) return {Scan::Broken, k, 0};
        low = 0x80;
        high = 0xBF;
        code = code << 6 | (c & 0x3F);
    }
    return {Scan::Complete, need, code};
}

// ---- Meaning -----------------------------------------------------------------------

struct Meaning {
    const KeyWords* key = nullptr;  // a key, with `modifiers`
    int modifiers = 0;
    bool mouse = false;             // a mouse report, with the fields below
    int button = 0;
    int column = 0;
    int row = 0;
    bool release = false;
    bool status = false;            // the answer to a status request
    bool cursorReport = false;      // where the cursor is: `row`, `column`
};

// xterm's modifier parameter: 1 plus the modifier bits; absent means none.
int modifierBits(int parameter) { return parameter >= 2 ? parameter - 1 : 0; }

Meaning keyMeaning(const KeyWords* key, int modifiers) {
    Meaning m;
    m.key = key;
    m.modifiers = modifiers;
    return m;
}

Meaning mouseMeaning(const Sequence& q) {
    Meaning m;
    const bool sgr = q.marker == '<' && (q.final == 'M' || q.final == 'm') && q.count == 3;
    if (!q.x10 && !sgr) return m;
    if (q.param(0) < 0 || q.param(1) < 0 || q.param(2) < 0) return m;
    m.mouse = true;
    m.button = q.param(0);
    m.column = q.param(1);
    m.row = q.param(2);
    m.release = q.final == 'm';
    return m;
}

// A letter-final key: no parameters, or 1 and the modifier (CSI 1;5C, or SS3 5C).
Meaning letterKey(const Sequence& q, const ByFinal* entry) {
    if (entry == nullptr) return {};
    const KeyWords* key = &entry->words;
    const int implied = entry->impliedModifiers;
    if (q.count == 0) return keyMeaning(key, implied);
    if (q.introducer == 'O' && q.count == 1) return keyMeaning(key, implied | modifierBits(q.param(0)));
    if (q.count <= 2 && (q.param(0) == 1 || q.param(0) < 0))
        return keyMeaning(key, implied | modifierBits(q.param(1)));
    return {};
}

Meaning numberedKey(const Sequence& q) {
    const int number = q.param(0);
    const ByNumber* entry = find(NUMBERED_KEYS, [&](const ByNumber& e) { return e.number == number; });
    if (entry == nullptr) return {};
    const KeyWords* key = &entry->words;
    switch (q.final) {
        case '~': return q.count <= 2 ? keyMeaning(key, modifierBits(q.param(1))) : Meaning{};
        case '^': return q.count == 1 ? keyMeaning(key, CTRL) : Meaning{};
        case '$': return q.count == 1 ? keyMeaning(key, SHIFT) : Meaning{};
        case '@': return q.count == 1 ? keyMeaning(key, CTRL | SHIFT) : Meaning{};
        default: return {};
    }
}

// CSI 200~ and CSI 201~, which a terminal sends around pasted text; 0 for anything else.
int pasteMarkerOf(const Sequence& q) {
    const int number = q.param(0);
    const bool marker = q.introducer == '[' && q.marker == 0 && q.final == '~' && q.count == 1 &&
                        (number == PASTE_START || number == PASTE_END);
    return marker ? number : 0;
}

Meaning meaningOf(const Sequence& q) {
    if (q.unusual) return {};
    if (q.x10 || q.marker == '<') return mouseMeaning(q);
    auto byFinal = [&](const ByFinal& e) { return e.final == q.final; };
    if (q.introducer == 'O') return letterKey(q, find(SS3_KEYS, byFinal));
    if (q.marker == '[') return q.count == 0 ? letterKey(q, find(LINUX_KEYS, byFinal)) : Meaning{};
    if (q.marker != 0) return {};  // replies such as CSI ? ... c
    if (q.final == 'n') return Meaning{.status = q.count == 1 && (q.params[0] == 0 || q.params[0] == 3)};
    if (q.final == 'R' && q.introducer == '[' && q.count == 2 && q.param(0) >= 2 && q.param(1) >= 1)
        return Meaning{.column = q.param(1), .row = q.param(0), .cursorReport = true};
    if (q.final == '~' || q.final == '^' || q.final == '$' || q.final == '@') return numberedKey(q);
    return letterKey(q, find(CSI_KEYS, byFinal));  // CSI I and CSI O (focus) have no entry
}

}  // namespace

// ---- The decoder ---------------------------------------------------------------------

void InputDecoder::feed(const unsigned char* bytes, size_t count, uint64_t nowMs) {
    if (count == 0) return;
    timeout(nowMs);  // what waited through a quiet spell ends before the new bytes join it
    pending_.append(reinterpret_cast<const char*>(bytes), count);
    pendingSince_ = nowMs;
    decode(false);
}

void InputDecoder::timeout(uint64_t nowMs) {
    if (nowMs < pendingSince_ + ESC_TIMEOUT_MS) return;
    discarding_ = false;
    if (!pending_.empty()) decode(true);
}

bool InputDecoder::next(InputEvent& event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

int InputDecoder::takeStatusAnswers() {
    const auto isAnswer = [](const InputEvent& e) { return e.kind == InputEvent::Kind::StatusAnswer; };
    const auto answers = std::count_if(events_.begin(), events_.end(), isAnswer);
    events_.erase(std::remove_if(events_.begin(), events_.end(), isAnswer), events_.end());
    return static_cast<int>(answers);
}

void InputDecoder::reset() {
    pending_.clear();
    pendingSince_ = 0;
    mouseButtons_ = 0;
    discarding_ = false;
    events_.clear();
    pasting_ = false;
    pasteLineEnded_ = false;
    pasted_.clear();
}

void InputDecoder::decode(bool final) {
    size_t at = 0;
    while (at < pending_.size()) {
        const size_t used = decodeUnit(at, final);
        if (used == 0) break;
        at += used;
    }
    pending_.erase(0, at);
}

size_t InputDecoder::decodeUnit(size_t at, bool final) {
    const auto c = static_cast<uint8_t>(pending_[at]);
    if (discarding_) {
        if (c >= 0x20 && c <= 0x3F) return 1;
        discarding_ = false;
        if (isFinalByte(c)) return 1;
    }
    if (c == ESC) return decodeEscape(at, final);
    if (c >= 0x80) return decodeUtf8(at, final);
    emitKey(characterWord(c));
    return 1;
}

size_t InputDecoder::decodeEscape(size_t at, bool final) {
    if (at + 1 == pending_.size()) {
        if (!final) return 0;
        emitKey(ESC_KEY);
        return 1;
    }
    const auto next = static_cast<uint8_t>(pending_[at + 1]);
    if (next == '[' || next == 'O') return decodeSequence(at, final);
    if (next == ESC) return decodeEscapeBeforeSequence(at, final);
    if (next >= 0x80) {  // Alt with a non-ASCII character: no such key; drop it whole
        const Utf8 u = scanUtf8(std::string_view(pending_).substr(at + 1), final);
        return u.scan == Scan::Incomplete ? 0 : 1 + u.length;
    }
    emitKey(altWord(next));
    return 2;
}

size_t InputDecoder::decodeSequence(size_t at, bool final) {
    const std::string_view s = std::string_view(pending_).substr(at);
    if (final && s.size() == 2) {  // ESC [ or ESC O and then quiet: Alt with the character
        emitKey(altWord(static_cast<uint8_t>(s[1])));
        return 2;
    }
    const Sequence q = scanSequence(s, final);
    if (q.scan == Scan::Incomplete) return 0;
    if (q.scan == Scan::Overlong) discarding_ = true;
    if (q.scan != Scan::Complete) return q.length;
    if (const int marker = pasteMarkerOf(q)) {
        notePasteMarker(marker);
        return q.length;
    }
    const Meaning m = meaningOf(q);
    if (m.key != nullptr) emitKey(wordFor(*m.key, m.modifiers));
    if (m.mouse) emitMouse(m.button, m.column, m.row, m.release);
    if (m.status) events_.push_back(InputEvent{.kind = InputEvent::Kind::StatusAnswer, .text = {}});
    if (m.cursorReport)
        events_.push_back(InputEvent{.kind = InputEvent::Kind::CursorReport, .column = m.column, .row = m.row, .text = {}});
    return q.length;
}

// ESC ESC: rxvt and screen send Alt with a cursor or function key as ESC and the key's
// sequence. Otherwise the first ESC is an Esc press, and what follows goes on by itself
// (a mouse report arriving right after Esc is common with motion reporting on).
size_t InputDecoder::decodeEscapeBeforeSequence(size_t at, bool final) {
    const std::string_view s = std::string_view(pending_).substr(at);
    if (s.size() < 3) {
        if (!final) return 0;
        emitKey(ESC_KEY);
        return 1;
    }
    if (s[2] == '[' || s[2] == 'O') {
        const Sequence q = scanSequence(s.substr(1), final);
        if (q.scan == Scan::Incomplete) return 0;
        const Meaning m = q.scan == Scan::Complete ? meaningOf(q) : Meaning{};
        if (m.key != nullptr) {
            emitKey(wordFor(*m.key, m.modifiers | ALT));
            return 1 + q.length;
        }
    }
    emitKey(ESC_KEY);
    return 1;
}

size_t InputDecoder::decodeUtf8(size_t at, bool final) {
    const Utf8 u = scanUtf8(std::string_view(pending_).substr(at), final);
    if (u.scan == Scan::Incomplete) return 0;
    if (u.scan == Scan::Complete) {
        const int byte = cp437::fromUnicode(u.code);
        if (byte > 0) emitKey(static_cast<uint16_t>(byte));  // typed as with Alt and the keypad
    }
    return u.length;
}

void InputDecoder::notePasteMarker(int marker) {
    if (marker == PASTE_START) {
        pasting_ = true;
        pasteLineEnded_ = false;
        pasted_.clear();
        return;
    }
    if (!pasting_) return;
    pasting_ = false;
    InputEvent event;
    event.kind = InputEvent::Kind::Paste;
    event.text.swap(pasted_);
    events_.push_back(std::move(event));
}

void InputDecoder::emitKey(uint16_t key) {
    if (key == NO_KEY) return;
    if (pasting_) {
        // Text only: controls go, and a line end keeps the rest out.
        const auto ch = static_cast<uint8_t>(key & 0xFF);
        if (ch == '\r' || ch == '\n') pasteLineEnded_ = true;
        if (ch >= 0x20 && ch != 0x7F && !pasteLineEnded_ && pasted_.size() < MAX_PASTE) {
            pasted_ += static_cast<char>(ch);
        }
        return;
    }
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.key = key;
    events_.push_back(event);
}

// `button` as the terminal encodes it: low two bits 0 left, 1 middle, 2 right, 3 none;
// 32 motion; 64 wheel; 4, 8, 16 the keyboard modifiers, which a PC mouse does not know.
//
// Buttons go down only on press reports. A motion report moves the pointer whatever
// button it names: rxvt-unicode names the last button pressed even when none is held.
// A motion or release naming no button means none is held, which also repairs
// releases a multiplexer lost. A press for a button already down comes after its
// release was lost (a terminal's own menu took it): the release is given first, so
// the press is a new one.
void InputDecoder::emitMouse(int button, int column, int row, bool release) {
    static constexpr uint16_t BIT[3] = {1, 4, 2};  // left, center, right
    if ((button & 128) != 0) return;  // buttons 8 to 11
    const int which = button & 3;
    const bool motion = (button & 32) != 0;
    if ((button & 64) != 0) {  // wheel notches scroll as the cursor keys do; with Shift, sideways
        const bool shift = (button & 4) != 0;
        static constexpr uint16_t NOTCH[2][2] = {{0x4800, 0x5000}, {0x4B00, 0x4D00}};  // up, down
        if (!release && !motion && which < 2) emitKey(NOTCH[shift][which]);
        return;
    }
    if (which == 3) {
        mouseButtons_ = 0;
    } else if (release) {
        mouseButtons_ &= static_cast<uint16_t>(~BIT[which]);
    } else if (!motion) {
        if ((mouseButtons_ & BIT[which]) != 0) {
            mouseButtons_ &= static_cast<uint16_t>(~BIT[which]);
            emitMouseState(column, row);
        }
        mouseButtons_ |= BIT[which];
    }
    emitMouseState(column, row);
}

void InputDecoder::emitMouseState(int column, int row) {
    InputEvent event;
    event.kind = InputEvent::Kind::Mouse;
    event.buttons = mouseButtons_;
    event.column = column;
    event.row = row;
    events_.push_back(event);
}

}  // namespace host::terminal
