#pragma once
// The mouse: buttons as pseudo key words, the position in cells of the mouse window,
// and the mouse cursor. Without a mouse every operation is a harmless no-op.
#include <cstdint>

namespace input {

enum BUTTONSTATUS : uint8_t {
    NOBUTTON = 0, LEFTBUTTON = 1, RIGHTBUTTON = 2, BOTHBUTTONS = 3, CENTERBUTTON = 4,
    LEFTANDCENTERBUTTONS = 5, RIGHTANDCENTERBUTTONS = 6, ALL3BUTTONS = 7,
};

enum : uint16_t {
    MOUSELFT = 0xEF00, MOUSERT = 0xEE00, MOUSEBOTH = 0xED00, MOUSECTR = 0xEC00,
    MOUSELFTCTR = 0xEB00, MOUSERTCTR = 0xEA00, MOUSETHREE = 0xE900,
};

extern const uint16_t MOUSEBUTTONWORDS[8];
extern const uint8_t MOUSEBUTTONCOUNT[8];

enum : uint16_t {
    MOUSEMOVED = 1, LEFTBUTTONPRESSED = 2, LEFTBUTTONRELEASED = 4, RIGHTBUTTONPRESSED = 8,
    RIGHTBUTTONRELEASED = 16, CENTERBUTTONPRESSED = 32, CENTERBUTTONRELEASED = 64,
    ALLMOUSEEVENTS = 127,
};

constexpr uint16_t DEFAULTSCREENMASK = 0xFFFF;
constexpr uint16_t DEFAULTCURSORMASK = 0x7700;

extern bool MOUSEINSTALLED;
extern bool MOUSECURSORON;
extern bool MOUSEEVENTSON;
extern bool WAITFORBUTTONRELEASE;
extern volatile uint8_t MOUSESTATUS;
extern volatile uint8_t MOUSELASTX, MOUSELASTY;
extern uint8_t MOUSEKEYWORDX, MOUSEKEYWORDY;
extern uint8_t MOUSEXLO, MOUSEYLO, MOUSEXHI, MOUSEYHI;
// Whether the pointer lay inside the mouse window at the latest event or position
// query, and with the latest pseudo key word. A terminal's pointer is not confined, so
// positions are held to the window's edge and these tell a press beside it.
extern bool MOUSELASTINSIDE, MOUSEKEYWORDINSIDE;
// Buttons that were down when the screen now waiting began: they count for nothing
// until they are released (MOUSESTATUS leaves them out).
extern uint8_t MOUSEHELDOVER;

void INITIALIZEMOUSE();
void ENABLEEVENTHANDLING();
void MOUSEEVENTHANDLER(uint16_t conditions, uint16_t buttons, int x, int y);
bool MOUSEPRESSED();
uint16_t MOUSEKEYWORD();
uint16_t READKEYORBUTTON();
// One more look at the buttons and the pointer: a report already queued is taken at
// once; otherwise it waits for input, which with a button held is at most a short poll.
void AWAITMOUSE();
void SHOWMOUSE();
void HIDEMOUSE();
void MOUSEWINDOW(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
void FULLMOUSEWINDOW();
uint8_t MOUSEWHEREX();
uint8_t MOUSEWHEREY();
void MOUSEGOTOXY(uint8_t column, uint8_t row);
void SOFTMOUSECURSOR(uint16_t screenMask, uint16_t cursorMask);

// Called by every screen as it starts waiting: a button still down from the screen
// before acts here only after it was released and pressed again.
void ignoreHeldButtons();

void resetMouse();  // initial values
void startMouse();  // detect and reset the driver, whole screen, exit step registered

}  // namespace input
