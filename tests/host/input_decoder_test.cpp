// Terminal bytes to key words and mouse reports. One table: each case is a list of
// bursts (bytes that arrive together; a quiet spell longer than the Esc timeout lies
// between two bursts) and the events they must give. Every case is checked whole and
// again cut into pieces at every byte, because a read may end anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "host/terminal/input_decoder.h"

namespace {

using host::terminal::InputDecoder;
using host::terminal::InputEvent;

// The three prefixes are macros, not constants, so that they join with the literals beside them at
// compile time: CSI "A" is the three bytes 1B 5B 41. Keeping each escape in a literal of its own
// also ends it there. Written as one literal, "\x1ba" would be read as a single hex escape with
// three digits and not as Esc followed by a.
#define ESC "\x1b"
#define CSI "\x1b["
#define SS3 "\x1bO"

// The decoder's output in a form that can be compared and printed. Fields an event does not use
// keep their defaults, so comparing whole structs also catches a value that turns up where none
// belongs. With no flag set and no paste text, the event is a key.
struct Event {
    bool mouse = false;
    // Scan code in the high byte, character in the low byte: 0x1E61 is scan code 0x1E with 'a'
    // (0x61). Keys without a character have 0 there, as Up has in 0x4800.
    uint16_t key = 0;
    // The buttons held after the report, not the one that changed: 1 is left, 2 right, 4 middle.
    // The order differs from the numbers in SGR reports, where 1 is middle and 2 is right, so a
    // press of right and then of middle gives 2 and then 6.
    uint16_t buttons = 0;
    // Column and row count from 1, as the terminal sends them, and are not clipped to a screen
    // size: a report at 200;60 is expected back as 200 and 60.
    int column = 0;
    int row = 0;
    // The text is in code page 437, not UTF-8, so a pasted e-acute is the one byte 0x82. The table
    // expects at most 255 bytes of it.
    std::string paste;
    bool answer = false;  // the terminal's answer to a status request
    bool cursor = false;  // its report of the cursor's place
    // Being defaulted, this compares all members, so a new field takes part without a change here.
    // PrintTo has to be extended by hand, or two events that differ only in the new field print
    // alike in a failure.
    bool operator==(const Event&) const = default;
};

// The helpers fill Event by position and leave the trailing flags to their defaults. A field added
// anywhere but at the end would shift these values into the wrong members.
Event key(uint16_t word) { return {false, word, 0, 0, 0, {}}; }
Event mouse(uint16_t buttons, int column, int row) { return {true, 0, buttons, column, row, {}}; }
Event paste(std::string text) { return {false, 0, 0, 0, 0, std::move(text)}; }
const Event ANSWER{false, 0, 0, 0, 0, {}, true};
// Takes the row first, as the terminal's report does, while mouse() takes the column first. The
// arguments are therefore swapped on their way into Event: CSI "12;40R" is cursorAt(12, 40), with
// row 12 and column 40.
Event cursorAt(int row, int column) { return {false, 0, 0, column, row, {}, false, true}; }

// GoogleTest finds this function by argument-dependent lookup when it prints a failed comparison,
// so it must stay in the namespace of Event. The output has the form of the helper calls, so an
// event in a failure message can be matched with its entry in the table.
void PrintTo(const Event& e, std::ostream* out) {
    // Enough for the longest line: a mouse event with a five-digit button value and two
    // eleven-character ints takes 38 characters and the terminator. Paste text can be far longer
    // and goes straight to the stream.
    char text[48];
    // A paste has no flag of its own and is known by its text, so it is checked before the flags
    // and before the fallback to a key.
    if (!e.paste.empty()) {
        *out << "paste(\"" << e.paste << "\")";
        return;
    }
    if (e.answer) {
        std::snprintf(text, sizeof text, "status answer");
    } else if (e.cursor) {
        std::snprintf(text, sizeof text, "cursorAt(%d, %d)", e.row, e.column);
    } else if (e.mouse) {
        std::snprintf(text, sizeof text, "mouse(%u, %d, %d)", e.buttons, e.column, e.row);
    } else {
        std::snprintf(text, sizeof text, "key(0x%04X)", e.key);
    }
    *out << text;
}

struct Case {
    const char* name;
    // Bytes, not C strings: a burst that holds a zero byte needs std::string with an explicit
    // length, as the ctrl-@ case does with 5, or it would end at the zero.
    std::vector<std::string> bursts;
    // The events of all bursts in one list, in order. The list does not show which burst gave
    // which event.
    std::vector<Event> expected;
};

// Guards both sides of a dropped sequence. If bytes of it leak out as keys, extra events come
// before this one; if the decoder swallows too much, this one is missing.
const Event X = key(0x2D78);  // the x typed after dropped input: nothing else may come out

// Each case runs on a new decoder, so a button counts as held only if the case itself pressed it.
// Entries use X and ANSWER, which must stay defined above, since objects in one source file are
// initialised in order. Modifier parameters are 1 plus shift 1, alt 2, ctrl 4: "1;7P" is F1 with
// alt and ctrl, and alt wins with 0x6800. In SGR reports 32 marks motion, so 35 is motion naming
// no button. Legacy reports add 32 to each byte: "#*%" is 3, 10, 5, a release at column 10, row 5.
const std::vector<Case> CASES = {
    // Printable characters: the scan code of the key on a US layout, and the character
    {"letters", {"aZ"}, {key(0x1E61), key(0x2C5A)}},
    {"digits, punctuation, blank", {"0!/~ "}, {key(0x0B30), key(0x0221), key(0x352F), key(0x297E), key(0x3920)}},

    // Control bytes
    {"enter, tab, backspace, ctrl-backspace", {"\r\t\x7f\x08"}, {key(0x1C0D), key(0x0F09), key(0x0E08), key(0x0E7F)}},
    {"line feed is ctrl-j", {"\n"}, {key(0x240A)}},
    {"the pick list's ctrl keys", {"\x03\x04\x05\x11\x12\x13\x17\x18\x1a"},
     {key(0x2E03), key(0x2004), key(0x1205), key(0x1011), key(0x1312), key(0x1F13), key(0x1117), key(0x2D18),
      key(0x2C1A)}},
    {"ctrl-a", {"\x01"}, {key(0x1E01)}},
    {"ctrl-@ and ctrl with punctuation", {std::string("\0\x1c\x1d\x1e\x1f", 5)},
     {key(0x0300), key(0x2B1C), key(0x1B1D), key(0x071E), key(0x0C1F)}},

    // Cursor keys: xterm normal and application mode, vt220, rxvt
    {"xterm arrows", {CSI "A" CSI "B" CSI "C" CSI "D"}, {key(0x4800), key(0x5000), key(0x4D00), key(0x4B00)}},
    {"application-mode arrows", {SS3 "A" SS3 "B" SS3 "C" SS3 "D"},
     {key(0x4800), key(0x5000), key(0x4D00), key(0x4B00)}},
    {"xterm home and end", {CSI "H" CSI "F" SS3 "H" SS3 "F"}, {key(0x4700), key(0x4F00), key(0x4700), key(0x4F00)}},
    {"insert, delete, page keys", {CSI "2~" CSI "3~" CSI "5~" CSI "6~"},
     {key(0x5200), key(0x5300), key(0x4900), key(0x5100)}},
    {"vt220 and linux home and end", {CSI "1~" CSI "4~"}, {key(0x4700), key(0x4F00)}},
    {"rxvt home and end", {CSI "7~" CSI "8~"}, {key(0x4700), key(0x4F00)}},

    // Function keys
    {"xterm F1-F4", {SS3 "P" SS3 "Q" SS3 "R" SS3 "S"}, {key(0x3B00), key(0x3C00), key(0x3D00), key(0x3E00)}},
    {"F5-F10", {CSI "15~" CSI "17~" CSI "18~" CSI "19~" CSI "20~" CSI "21~"},
     {key(0x3F00), key(0x4000), key(0x4100), key(0x4200), key(0x4300), key(0x4400)}},
    {"vt220 and rxvt F1-F5", {CSI "11~" CSI "12~" CSI "13~" CSI "14~" CSI "15~"},
     {key(0x3B00), key(0x3C00), key(0x3D00), key(0x3E00), key(0x3F00)}},
    {"linux console F1-F5", {CSI "[A" CSI "[B" CSI "[C" CSI "[D" CSI "[E"},
     {key(0x3B00), key(0x3C00), key(0x3D00), key(0x3E00), key(0x3F00)}},
    {"F11 and F12 never come", {CSI "23~" CSI "24~" CSI "23;5~" "x"}, {X}},
    {"shifted F-keys whose codes differ between terminals", {CSI "25~" CSI "28~" CSI "34~" "x"}, {X}},

    // Modifiers: xterm's parameter, rxvt's finals, ESC before a sequence for Alt
    {"ctrl-pgup and ctrl-pgdn", {CSI "5;5~" CSI "6;5~" CSI "5^" CSI "6^"},
     {key(0x8400), key(0x7600), key(0x8400), key(0x7600)}},
    {"xterm ctrl cursor keys", {CSI "1;5D" CSI "1;5C" CSI "1;5H" CSI "1;5F"},
     {key(0x7300), key(0x7400), key(0x7700), key(0x7500)}},
    {"rxvt ctrl cursor keys", {SS3 "d" SS3 "c" CSI "7^" CSI "8^"},
     {key(0x7300), key(0x7400), key(0x7700), key(0x7500)}},
    {"shift leaves cursor keys as they are", {CSI "1;2A" CSI "b" CSI "2$" CSI "7$" CSI "5;2~"},
     {key(0x4800), key(0x5000), key(0x5200), key(0x4700), key(0x4900)}},
    {"cursor combinations the BIOS does not deliver",
     {CSI "1;5A" CSI "1;5B" SS3 "a" SS3 "b" CSI "1;3D" CSI "2;5~" CSI "3;3~" CSI "5;3~" "x"}, {X}},
    {"F-keys with shift, ctrl, alt", {CSI "1;2P" CSI "1;5P" CSI "1;3P" CSI "21;2~" CSI "21;5~" CSI "21;3~"},
     {key(0x5400), key(0x5E00), key(0x6800), key(0x5D00), key(0x6700), key(0x7100)}},
    {"alt before ctrl before shift", {CSI "1;7P" CSI "1;6P" CSI "11@" CSI "1;8Q"},
     {key(0x6800), key(0x5E00), key(0x5E00), key(0x6900)}},
    {"rxvt ctrl-F1, old SS3 modifier form", {CSI "11^" SS3 "2P" SS3 "5C"}, {key(0x5E00), key(0x5400), key(0x7400)}},
    {"meta has no PC key", {CSI "1;9A" CSI "15;9~" "x"}, {X}},
    {"alt as ESC before a sequence", {ESC CSI "11~" ESC SS3 "P" ESC CSI "A" "x"}, {key(0x6800), key(0x6800), X}},
    {"shift-tab", {CSI "Z"}, {key(0x0F00)}},

    // The keypad in application mode types its characters, as with Num Lock on
    {"keypad", {SS3 "x" SS3 "p" SS3 "n" SS3 "M" SS3 "k" SS3 "m" SS3 "j" SS3 "o"},
     {key(0x4838), key(0x5230), key(0x532E), key(0x1C0D), key(0x4E2B), key(0x4A2D), key(0x372A), key(0x352F)}},
    {"keypad centre without num lock", {CSI "E" CSI "G" SS3 "E" "x"}, {X}},

    // Alt with a character
    {"alt letters", {ESC "a" ESC "A" ESC "z"}, {key(0x1E00), key(0x1E00), key(0x2C00)}},
    {"alt number row", {ESC "1" ESC "0" ESC "-" ESC "=" ESC "!"},
     {key(0x7800), key(0x8100), key(0x8200), key(0x8300), key(0x7800)}},
    {"alt-O once quiet shows no sequence follows", {ESC "O", "x"}, {key(0x1800), X}},
    {"alt-[ after quiet is dropped", {ESC "[", "x"}, {X}},
    {"alt keys the BIOS does not deliver", {ESC "," ESC "\r" ESC "\x7f" ESC "\xc3\xa9" "x"}, {X}},

    // Esc
    {"esc alone", {ESC}, {key(0x011B)}},
    {"esc esc", {ESC ESC}, {key(0x011B), key(0x011B)}},
    {"esc, then alt-a", {ESC ESC "a"}, {key(0x011B), key(0x1E00)}},
    {"esc, quiet, a", {ESC, "a"}, {key(0x011B), key(0x1E61)}},
    {"esc, quiet, up", {ESC, CSI "A"}, {key(0x011B), key(0x4800)}},
    {"esc arriving with a mouse report", {ESC CSI "<35;4;2M"}, {key(0x011B), mouse(0, 4, 2)}},
    {"esc before an unknown sequence", {ESC CSI "99~" "x"}, {key(0x011B), X}},

    // Unknown and broken sequences are dropped whole, never typed
    {"unknown numbered key", {CSI "99~" "x"}, {X}},
    {"terminal replies", {CSI "?1;2c" CSI "I" CSI "O" "x"}, {X}},
    // A cursor report from row 2 on: row 1's form is Shift-F3's
    {"cursor reports", {CSI "12;40R" CSI "2;3R"}, {cursorAt(12, 40), cursorAt(2, 3)}},
    {"shift-F3 is no cursor report", {CSI "1;2R"}, {key(0x5600)}},
    // The answer to the reader's status request: never a key, whatever comes round it
    {"status answers, good and bad", {CSI "0n" CSI "3n"}, {ANSWER, ANSWER}},
    {"a status answer between keys", {"a" CSI "0n" CSI "A"}, {key(0x1E61), ANSWER, key(0x4800)}},
    {"a status answer after esc", {ESC CSI "0n" "x"}, {key(0x011B), ANSWER, X}},
    {"other status numbers are no answer", {CSI "5n" CSI "0;1n" CSI "?0n" "x"}, {X}},
    {"other keyboard protocols", {CSI "27;5;13~" CSI "13;5u" CSI "1:5A" CSI ">1u" "x"}, {X}},
    {"a control byte cuts a sequence and counts", {CSI "1;\r" CSI "1" CSI "A"}, {key(0x1C0D), key(0x4800)}},
    {"over-long sequence", {CSI + std::string(40, '1') + "~x"}, {X}},
    {"over-long parameters end at a letter", {CSI + std::string(40, ';') + "Ax"}, {X}},
    {"quiet ends an over-long sequence", {CSI + std::string(40, '1'), "12"}, {key(0x0231), key(0x0332)}},
    {"broken sequence cut off by quiet", {CSI "1;5", "x"}, {X}},
    {"8-bit CSI is no sequence", {"\x9b" "A"}, {key(0x1E41)}},
    {"legacy mouse report", {CSI "M" " !!" CSI "M" "#*%"}, {mouse(1, 1, 1), mouse(0, 10, 5)}},
    {"legacy mouse report cut off by quiet", {CSI "M" " !", "x"}, {X}},

    // A bracketed paste is one event holding its first line's text, never keys
    {"a paste", {CSI "200~" "hi there" CSI "201~" "x"}, {paste("hi there"), X}},
    {"a paste's first line only", {CSI "200~" "one\r\ntwo\nthree" CSI "201~"}, {paste("one")}},
    {"keys and controls inside a paste go", {CSI "200~" "a\tb" CSI "A" "c\x7f" CSI "201~" "x"},
     {paste("abc"), X}},
    {"a paste in code page 437", {CSI "200~" "\xc3\xa9t\xc3\xa9" CSI "201~"}, {paste("\x82t\x82")}},
    {"a long paste is cut", {CSI "200~" + std::string(300, 'a') + CSI "201~"}, {paste(std::string(255, 'a'))}},
    {"a paste's end alone is dropped", {CSI "201~" "x"}, {X}},

    // UTF-8 characters that code page 437 has become that byte with scan code 0
    {"latin letters", {"\xc3\xa9" "\xc3\xbc" "\xc3\x87"}, {key(0x0082), key(0x0081), key(0x0080)}},
    {"shades, symbols, no-break space", {"\xe2\x96\x91" "\xe2\x98\xba" "\xc2\xb7" "\xc2\xa0"},
     {key(0x00B0), key(0x0001), key(0x00FA), key(0x00FF)}},
    {"characters code page 437 lacks", {"\xe2\x82\xac" "\xf0\x9f\x98\x80" "x"}, {X}},
    {"broken UTF-8", {"\xa9" "\xc3" "a" "\xc0\xaf" "\xed\xa0\x80" "\xf5" "\xe2\x96" "x"}, {key(0x1E61), X}},
    {"UTF-8 cut off by quiet", {"\xe2\x96", "x"}, {X}},

    // SGR mouse reports
    {"left press and release", {CSI "<0;10;5M" CSI "<0;10;5m"}, {mouse(1, 10, 5), mouse(0, 10, 5)}},
    {"right and middle", {CSI "<2;1;1M" CSI "<1;1;1M" CSI "<2;1;1m" CSI "<1;1;1m"},
     {mouse(2, 1, 1), mouse(6, 1, 1), mouse(4, 1, 1), mouse(0, 1, 1)}},
    {"two buttons", {CSI "<0;3;3M" CSI "<2;3;3M" CSI "<2;3;3m" CSI "<0;3;3m"},
     {mouse(1, 3, 3), mouse(3, 3, 3), mouse(1, 3, 3), mouse(0, 3, 3)}},
    {"drag and plain motion", {CSI "<0;10;5M" CSI "<32;11;5M" CSI "<35;12;6M"},
     {mouse(1, 10, 5), mouse(1, 11, 5), mouse(0, 12, 6)}},
    {"keyboard modifiers ignored", {CSI "<16;3;4M" CSI "<20;3;4m"}, {mouse(1, 3, 4), mouse(0, 3, 4)}},
    {"wheel notches are Up and Down", {CSI "<64;5;5M" CSI "<65;5;5M" CSI "<66;5;5M" CSI "<64;5;5m"},
     {key(0x4800), key(0x5000)}},
    {"Shift with the wheel is Left and Right; Ctrl with it is the wheel",
     {CSI "<68;5;5M" CSI "<69;5;5M" CSI "<69;5;5m" CSI "<80;5;5M" CSI "<70;5;5M"},
     {key(0x4B00), key(0x4D00), key(0x4800)}},
    {"outside the screen, as reported", {CSI "<0;200;60M"}, {mouse(1, 200, 60)}},
    {"malformed reports", {CSI "<0;10M" CSI "<0;10;5x" CSI "<;1;1M" CSI "<0;1;1;1M" CSI "<128;1;1M" "x"}, {X}},

    // Buttons go down only on press reports: motion moves the pointer, whatever button
    // it names (rxvt-unicode names the last one pressed, held or not)
    {"rxvt motion after a right click", {CSI "<2;5;5M" CSI "<2;5;5m" CSI "<34;6;5M" CSI "<34;7;6M"},
     {mouse(2, 5, 5), mouse(0, 5, 5), mouse(0, 6, 5), mouse(0, 7, 6)}},
    {"rxvt motion after a left click", {CSI "<0;5;5M" CSI "<0;5;5m" CSI "<32;6;5M"},
     {mouse(1, 5, 5), mouse(0, 5, 5), mouse(0, 6, 5)}},
    {"motion before any press", {CSI "<33;4;4M" CSI "<32;5;4M"}, {mouse(0, 4, 4), mouse(0, 5, 4)}},
    {"motion naming another button than the one held", {CSI "<0;1;1M" CSI "<34;2;1M"},
     {mouse(1, 1, 1), mouse(1, 2, 1)}},
    {"both held: motion names the left", {CSI "<0;1;1M" CSI "<2;1;1M" CSI "<32;2;1M"},
     {mouse(1, 1, 1), mouse(3, 1, 1), mouse(3, 2, 1)}},
    // Motion naming no button: nothing is held, also when a multiplexer lost releases
    {"every release lost", {CSI "<0;1;1M" CSI "<2;1;1M" CSI "<35;2;1M"},
     {mouse(1, 1, 1), mouse(3, 1, 1), mouse(0, 2, 1)}},
    // A press for a button already down: its release was lost (qterminal's own menu
    // keeps the right button's), so the release comes first and the press is new
    {"a right press whose release was lost", {CSI "<2;5;5M" CSI "<2;6;6M"},
     {mouse(2, 5, 5), mouse(0, 6, 6), mouse(2, 6, 6)}},
    {"a left press again with the right held", {CSI "<2;5;5M" CSI "<0;5;5M" CSI "<0;7;7M"},
     {mouse(2, 5, 5), mouse(3, 5, 5), mouse(2, 7, 7), mouse(3, 7, 7)}},
    {"legacy reports: a press again", {CSI "M" "\"%%" CSI "M" "\"%%"},
     {mouse(2, 5, 5), mouse(0, 5, 5), mouse(2, 5, 5)}},
};

// Empties the decoder's queue, so a second call returns only what was decoded since the first.
// Only the fields that belong to the event's kind are copied; whatever else is in the reused e
// cannot upset a comparison.
std::vector<Event> drain(InputDecoder& decoder) {
    std::vector<Event> events;
    InputEvent e;
    while (decoder.next(e)) {
        if (e.kind == InputEvent::Kind::Key) {
            events.push_back(key(e.key));
        } else if (e.kind == InputEvent::Kind::Paste) {
            events.push_back(paste(e.text));
        } else if (e.kind == InputEvent::Kind::StatusAnswer) {
            events.push_back(ANSWER);
        } else if (e.kind == InputEvent::Kind::CursorReport) {
            events.push_back(cursorAt(e.row, e.column));
        } else {
            // Any kind not named above is taken for a mouse report, so a new InputEvent kind needs
            // a branch of its own before this one.
            events.push_back(mouse(e.buttons, e.column, e.row));
        }
    }
    return events;
}

// Cuts one burst into the pieces that arrive as separate reads.
using Cutter = std::function<std::vector<std::string>(const std::string&)>;

// One way of delivering a case's bytes. The expected events are the same for every way, so how
// reads happen to be cut must not show in the result.
struct Feeding {
    // Must return the whole burst in order, with nothing lost or added, or the case's expected
    // events no longer apply.
    Cutter cut;
    uint64_t msBetweenPieces;  // below the timeout: the pieces belong together
    bool timeoutBetweenBursts;  // else the next burst's own feed ends the quiet spell
};

// Plays a case against a clock kept by hand, so no test has to sleep. Pieces are fed at now, which
// then moves on by the gap between pieces; the events are collected only after the last burst.
std::vector<Event> decodeCase(const Case& c, const Feeding& how) {
    InputDecoder decoder;
    uint64_t now = 1000;
    for (const std::string& burst : c.bursts) {
        for (const std::string& piece : how.cut(burst)) {
            decoder.feed(reinterpret_cast<const unsigned char*>(piece.data()), piece.size(), now);
            now += how.msBetweenPieces;
        }
        // The explicit way to end a burst: the decoder is told that the full timeout has passed,
        // and must settle what it holds before the next feed.
        if (how.timeoutBetweenBursts) decoder.timeout(now + InputDecoder::ESC_TIMEOUT_MS);
        // Without the timeout call above, this gap alone is the quiet spell, so it must be no
        // shorter than ESC_TIMEOUT_MS. Otherwise the lone Esc in {ESC, "a"} would join the next
        // burst and give Alt-A.
        now += 100;
    }
    // No feed follows the last burst, so bytes still held can only be settled here. In the "esc
    // alone" case of the no-timeout run, this call is what brings out 0x011B.
    decoder.timeout(now);
    // Held bytes must be settled one way or the other, as keys or dropped. EXPECT is used because
    // the ASSERT macros return without a value and cannot stand in a function that returns one.
    EXPECT_FALSE(decoder.holding()) << c.name;
    return drain(decoder);
}

std::vector<std::string> whole(const std::string& burst) { return {burst}; }

// The hardest cut: each sequence and each UTF-8 character is spread over as many reads as it has
// bytes, so the decoder has to keep its state across all of them.
std::vector<std::string> byteByByte(const std::string& burst) {
    std::vector<std::string> pieces;
    for (char b : burst) pieces.emplace_back(1, b);
    return pieces;
}

// Runs each case twice because a quiet spell can end in two ways: by a timeout call, or by a feed
// that comes late enough and must itself notice that the deadline has passed.
TEST(InputDecoder, DecodesEveryCaseWhole) {
    for (const Case& c : CASES) {
        EXPECT_EQ(decodeCase(c, {whole, 0, true}), c.expected) << c.name;
        EXPECT_EQ(decodeCase(c, {whole, 0, false}), c.expected) << c.name << " (no timeout calls)";
    }
}

TEST(InputDecoder, DecodesEveryCaseSplitAnywhere) {
    for (const Case& c : CASES) {
        EXPECT_EQ(decodeCase(c, {byteByByte, 0, true}), c.expected) << c.name << " byte by byte";
        // One millisecond below the timeout is the longest gap at which pieces still belong
        // together. A sequence of n bytes then takes n - 1 such gaps, so the wait has to start
        // again with each byte.
        EXPECT_EQ(decodeCase(c, {byteByByte, InputDecoder::ESC_TIMEOUT_MS - 1, false}), c.expected)
            << c.name << " byte by byte, slowly";
        // The cut position runs up to the longest burst of the case, so each place inside each
        // burst is tried. For bursts of 2 and 1 bytes, only position 1 is used.
        size_t longest = 0;
        for (const std::string& burst : c.bursts) longest = std::max(longest, burst.size());
        for (size_t at = 1; at < longest; ++at) {
            auto cutAt = [at](const std::string& burst) {
                // A burst too short for this position goes in whole. Both returns name the vector
                // type, because a lambda's return type cannot be deduced from a braced list.
                if (at >= burst.size()) return std::vector<std::string>{burst};
                return std::vector<std::string>{burst.substr(0, at), burst.substr(at)};
            };
            EXPECT_EQ(decodeCase(c, {cutAt, 0, true}), c.expected) << c.name << " cut at " << at;
        }
    }
}

// Checks both sides of the limit. With a gap of t - 1 the two bytes are one key, Alt-A (0x1E00);
// with a gap of exactly t they are Esc (0x011B) and a (0x1E61), so the deadline itself already
// counts as quiet.
TEST(InputDecoder, EscWaitsExactlyTheTimeout) {
    struct Timing {
        uint64_t gapMs;
        std::vector<Event> expected;
    };
    const uint64_t t = InputDecoder::ESC_TIMEOUT_MS;
    for (const Timing& timing : {Timing{t - 1, {key(0x1E00)}}, Timing{t, {key(0x011B), key(0x1E61)}}}) {
        InputDecoder decoder;
        const unsigned char esc = 0x1B;
        const unsigned char a = 'a';
        decoder.feed(&esc, 1, 5000);
        EXPECT_TRUE(decoder.holding());
        // The deadline is a point on the caller's clock, not a duration: the time of the feed plus
        // the timeout.
        EXPECT_EQ(decoder.deadline(), 5000 + t);
        // This is t - 2 or t - 1 after the Esc, before the deadline in both rounds, so the call
        // must leave the Esc held.
        decoder.timeout(5000 + timing.gapMs - 1);
        EXPECT_TRUE(drain(decoder).empty()) << "nothing before the deadline";
        // In the round with gap t, no timeout call has reached the deadline yet, so this feed must
        // release the Esc before it looks at the new byte.
        decoder.feed(&a, 1, 5000 + timing.gapMs);
        decoder.timeout(5000 + timing.gapMs + t);
        EXPECT_EQ(drain(decoder), timing.expected) << "gap " << timing.gapMs;
    }
}

// Three things have to go: the two queued mouse events, the held Esc, and the left and right
// buttons noted as down.
TEST(InputDecoder, ResetForgetsHeldBytesAndButtons) {
    InputDecoder decoder;
    const std::string before = CSI "<0;1;1M" CSI "<2;1;1M" ESC;
    decoder.feed(reinterpret_cast<const unsigned char*>(before.data()), before.size(), 0);
    decoder.reset();
    EXPECT_FALSE(decoder.holding());
    EXPECT_TRUE(drain(decoder).empty());
    // Both events would show leftovers. With the Esc still held, a would come out as Alt-A,
    // 0x1E00; with the old buttons still down, the middle press would give 7 and not 4.
    const std::string after = "a" CSI "<1;2;2M";
    // Fed at the same time 0 as the bytes before the reset, so the Esc cannot have gone through a
    // timeout.
    decoder.feed(reinterpret_cast<const unsigned char*>(after.data()), after.size(), 0);
    EXPECT_EQ(drain(decoder), (std::vector<Event>{key(0x1E61), mouse(4, 2, 2)}));
}

}  // namespace
