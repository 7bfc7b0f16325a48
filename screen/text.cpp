// The text screen's state: the display facts found once at start, the current text
// attribute and text window, and the switches for blinking and the border. The cells
// and the cursor themselves live in the host's display.
#include "screen/text.h"

#include "host/video.h"
#include "screen/text_cells.h"

namespace screen {

uint8_t CURRENTMODE = CO80;
uint16_t SCREENWIDTH = 80;
uint16_t SCREENHEIGHT = 25;
uint8_t CURRENTPAGE = 0;
DISPLAYTYPE CURRENTDISPLAY = VGA;
HERCCARDTYPE WHICHHERC = HERCNONE;
uint16_t BASEOFSCREEN = 0xB800;
uint8_t TEXTATTR = 0x07;
uint8_t NORMALATTR = 0x07;
uint16_t WINDMIN = 0x0000;
uint16_t WINDMAX = 0x184F;
char TEXTCHAR = ' ';
int32_t SPEED = 200;

namespace {

constexpr uint16_t MONO_SEGMENT = 0xB000;
constexpr uint16_t COLOUR_SEGMENT = 0xB800;

bool textModeUpTo3() { return CURRENTMODE <= CO80; }

void findDisplayMemory(const host::DisplayFacts& facts) {
    BASEOFSCREEN = facts.mode == MONO ? MONO_SEGMENT : COLOUR_SEGMENT;
    SPEED = 200;
}

void takeDisplayFacts(const host::DisplayFacts& facts) {
    CURRENTMODE = facts.mode & 0x7F;
    SCREENWIDTH = facts.columns;
    CURRENTPAGE = facts.page;
    CURRENTDISPLAY = static_cast<DISPLAYTYPE>(facts.adapter);
    SCREENHEIGHT = facts.rows != 0 ? facts.rows : 25;
    // A terminal has no Hercules status port to watch.
    WHICHHERC = HERCNONE;
}

void takeAttributeUnderCursor() {
    const int index = cells::indexOf(host::video::cursorColumn + 1, host::video::cursorRow + 1);
    const uint8_t attr = cells::onScreen(index) ? host::video::cells[index].attr : 0x07;
    TEXTATTR = attr & 0x7F;
    NORMALATTR = TEXTATTR;
}

// Some BIOSes leave a colour underline recorded in mode 7, or a shape with a bad start line.
void correctCursorShape() {
    uint8_t& start = host::video::cursorStart;
    uint8_t& end = host::video::cursorEnd;
    if (CURRENTMODE == MONO && start == 0x06 && end == 0x07) {
        start = 0x0B;
        end = 0x0C;
    } else if (start == 0x00 && end == 0x67) {
        start = 0x06;
        end = 0x07;
    }
}

}  // namespace

void resetTextScreen() {
    CURRENTMODE = CO80;
    SCREENWIDTH = 80;
    SCREENHEIGHT = 25;
    CURRENTPAGE = 0;
    CURRENTDISPLAY = VGA;
    WHICHHERC = HERCNONE;
    BASEOFSCREEN = COLOUR_SEGMENT;
    TEXTATTR = 0x07;
    NORMALATTR = 0x07;
    WINDMIN = 0x0000;
    WINDMAX = 0x184F;
    TEXTCHAR = ' ';
    SPEED = 200;
}

void startTextScreen() {
    const host::DisplayFacts& facts = host::video::facts;
    findDisplayMemory(facts);
    takeDisplayFacts(facts);
    takeAttributeUnderCursor();
    WINDMIN = 0x0000;
    WINDMAX = static_cast<uint16_t>(((SCREENHEIGHT - 1) << 8) | (SCREENWIDTH - 1));
    correctCursorShape();
    // Console output is drawn into the cells by WRITE and WRITELN; nothing else is attached.
}

uint8_t ATTR(uint8_t foreground, uint8_t background) {
    return static_cast<uint8_t>((background << 4) | foreground);
}

void SETBLINK(bool on) {
    const bool hasToggle = CURRENTDISPLAY == MCGA || CURRENTDISPLAY == EGA || CURRENTDISPLAY == VGA ||
                           CURRENTDISPLAY == MONOHERC || (CURRENTDISPLAY == CGA && textModeUpTo3());
    if (hasToggle) host::video::blink = on;
}

void SETCRTBORDER(uint8_t attr) {
    const uint8_t colour = attr >> 4;
    if (!textModeUpTo3()) return;
    if (CURRENTDISPLAY == CGA) {
        host::video::border = colour;
    } else if (CURRENTDISPLAY == EGA || CURRENTDISPLAY == VGA) {
        // The overscan register shows a bright colour only while blinking is off.
        host::video::border = (colour >= 8 && host::video::blink) ? (colour & 7) : colour;
    }
}

}  // namespace screen
